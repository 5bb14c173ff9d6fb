#pragma once

#include "core/data/remote/competition_events_config.h"
#include "core/services/competition_member.h"
#include "core/services/event_calendar_service.h"
#include "game/features/progress_system/models/event_models.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::Events {

/// Creates, repairs and moves on the simulated rivals of the tracked competition.
class ICompetitionEventBotsService : public virtual Object {
public:
    virtual void BotsCheck(const Core::Data::BotConfig& config) = 0;
    virtual bool NeedHardBotsConfig(int afterLevel) const = 0;
    virtual void BotsInitialize(Ref<ProgressSystem::CompetitionEventLeaderboardData> data,
                                const Core::Data::BotConfig& config) = 0;
    virtual void BotsUpdate(DateTime currentTime, ProgressSystem::CompetitionEventLeaderboardData& data,
                            const Core::Data::BotConfig& config) = 0;
};

/// The remote settings of the tracked competition's kind.
class ICompetitionEventConfigService : public virtual Object {
public:
    /// Whether the kind is a competition whose settings the document holds; no other kind runs or is tracked.
    virtual bool HasSettings(Core::Data::EventId kind) const = 0;
    /// These three throw for a tracked kind that is no competition.
    virtual const Core::Data::BotConfig& BotConfig() const = 0;
    virtual const Core::Data::CompetitionPrepareConfig& GetPrepareConfig() const = 0;
    virtual const Core::Data::LeaderboardCompetitionConfig& GetLeaderboardConfig() const = 0;
    virtual int UnlockAfterLevel() const = 0;
    virtual bool IsEnabledFeature() const = 0;
    virtual bool IsFeatureAvailable() const = 0;
    virtual const std::vector<Core::ResourceSystem::ResourceBundle>& ResourceBundles() const = 0;
};

/// Which competition runs, whether its result waits, and its leaderboard.
class ICompetitionEventService : public virtual Object {
public:
    Event<bool, TimeSpan> OnTimerUpdated;
    Event<int> OnChangeLeaderboardPosition;

    virtual bool CanGiveStartReward() = 0;
    virtual void UpdateLeaderboardData() = 0;
    /// Whether a competition is active, and whether the tracked one has ended with its result still to show.
    virtual std::pair<bool, bool> GetEventAvailable() = 0;
    /// The running competition: the first kind that the calendar reports, unless the player's points hold the
    /// tracked one.
    virtual Core::Data::EventResponse GetAvailableEvent() = 0;
    /// The tracked competition while it runs: as the calendar places it in the zone of the moment, and, once the
    /// player has points in it, until the latest end it had where the player stood, so that no move of zone takes
    /// them.
    virtual Core::Data::EventResponse TrackedEvent() = 0;
    /// Where the calendar of the zone of the moment ends the tracked competition later than it stood, its points
    /// count until then.
    virtual void KeepTrackedEnd() = 0;
    virtual std::vector<Ref<Core::Services::ICompetitionMember>> GetLeaderboardMembers() = 0;
    /// Raises `OnTimerUpdated` at once and every 0.2 s; at `endDate` it disposes the whole group, itself with it.
    virtual void RunUpdateTimer(std::shared_ptr<DisposableGroup> group, DateTime startDate, DateTime endDate) = 0;
};

}
