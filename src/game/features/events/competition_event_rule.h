#pragma once

#include "core/data/remote/event_calendar_config.h"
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

/// Pays what a competition gives: the flight of a won level's points, the unlimited lives of the goal, and the prize
/// of the final place.
class CompetitionEventRewardRule : public virtual Object {
public:
    virtual Task<> TryAnimateResources(CancellationToken) = 0;
    /// Gives the unlimited lives of the goal when they are due, then opens the leaderboard.
    virtual Task<> TryGiveStartReward() = 0;
    /// The prize of the saved place; ends with the record cleared and `EventClosed` fired.
    virtual Task<> SetupRewards(Core::Data::EventId eventType) = 0;
};

class CompetitionEventRule : public virtual Object {
public:
    virtual bool CanGiveStartReward() = 0;
    virtual Task<> TryShowEvent() = 0;
    virtual Task<> TryShowResult() = 0;
    virtual void UpdateButtonProgressBarAfterSkip() = 0;
};

}
