#pragma once

#include "runtime/task.h"

namespace Mahjong::API {
class ChipTypeSO;
}

namespace Pelagrin::Game::Features::Events {

/// The chip types that a running competition may dress in its own faces.
class ICompetitionEventChipsProvider : public virtual Object {
public:
    virtual std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetOverridableTypes() const = 0;
};

class CompetitionEventRewardRule : public virtual Object {
public:
    virtual Task<> TryAnimateResources(CancellationToken) = 0;
};

class CompetitionEventRule : public virtual Object {
public:
    virtual bool CanGiveStartReward() = 0;
    virtual Task<> TryShowEvent() = 0;
    virtual Task<> TryShowResult() = 0;
    virtual void UpdateButtonProgressBarAfterSkip() = 0;
};

}
