#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/task.h"

namespace Mahjong::API {
class ChipTypeSO;
}

/// No competition runs yet.
namespace Pelagrin::Game::Features::Events {

class ICompetitionEventChipsProvider : public virtual Object {
public:
    virtual std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetOverridableTypes() const { return {}; }
};

class CompetitionEventRewardRule : public virtual Object {
public:
    virtual Task<> TryAnimateResources(CancellationToken) { return {}; }
};

class CompetitionEventRule : public virtual Object {
public:
    virtual bool CanGiveStartReward() { return false; }
    virtual Task<> TryShowEvent() { return {}; }
    virtual Task<> TryShowResult() { return {}; }
    virtual void UpdateButtonProgressBarAfterSkip() {}
};

struct CompetitionEventOverridableTypesInstaller {
    static void Install(Container& container) { InstallService<ICompetitionEventChipsProvider>(container); }
};

struct CompetitionEventInstaller {
    static void Install(Container& container) {
        InstallService<CompetitionEventRule>(container);
        InstallService<CompetitionEventRewardRule>(container);
    }
};

}
