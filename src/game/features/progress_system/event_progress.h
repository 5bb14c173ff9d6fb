/*
 * Two abstract interfaces through which an event's stored state is read and changed: one for a
 * competition with a leaderboard and bots, one for a solo event that advances by score and stage.
 * They hold no fields, so the state lives in whatever implements them. The event's id and type are
 * set by separate calls, and a caller that changes several values causes a save for each call, not
 * one for the group.
 */
#pragma once

#include "game/features/progress_system/models/event_models.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/// Every change is saved at once. The operations named "Implement" add to their count.
class ICompetitionEventProgress : public virtual Object {
public:
    virtual std::string GetEventId() const = 0;
    virtual Core::Data::EventId GetEventType() const = 0;
    virtual bool IsStartedPopupShown() const = 0;
    virtual int GetLeaderboardPosition() const = 0;
    virtual bool IsPrepareRewardClaimed() const = 0;
    virtual bool IsForcedShowLeaderboard() const = 0;
    virtual int GetCollectedCountFromLevel() const = 0;
    virtual DateTime GetDateTimeToUpdateBots() const = 0;
    virtual int GetResultScreenShownAttempts() const = 0;
    virtual int GetPreviousLeaderboardPosition() const = 0;
    virtual int GetCompletedLevelsForUpdateBots() const = 0;
    /// A new one, which is not stored, when there is none.
    virtual Ref<CompetitionEventLeaderboardData> GetLeaderboardData() const = 0;
    virtual void SetEventId(const std::string& eventId) = 0;
    virtual void ClearLevelsForUpdateBots() = 0;
    // Raises the count that `GetCompletedLevelsForUpdateBots` answers and
    // `ClearLevelsForUpdateBots` starts over. It takes no amount, unlike
    // `AddResultScreenShownAttempts`.
    virtual void ImplementLevelForUpdateBots() = 0;
    virtual void SetEventType(Core::Data::EventId eventType) = 0;
    virtual void SetStartedPopupShown(bool flag) = 0;
    virtual void SetLeaderboardPosition(int position) = 0;
    virtual void SetCollectedCountFromLevel(int count) = 0;
    virtual void SetForcedShowLeaderboard(bool isShowed) = 0;
    virtual void SetPrepareRewardClaimed(bool isClaimed) = 0;
    virtual void SetPreviousLeaderboardPosition(int count) = 0;
    virtual void SetDateTimeToUpdateBots(DateTime dateTime) = 0;
    virtual void AddResultScreenShownAttempts(int attempts) = 0;
    // Needed after filling an object that `GetLeaderboardData` made because there was none: that
    // object is not stored, so its contents would be lost without this call.
    virtual void SetLeaderboardData(Ref<CompetitionEventLeaderboardData> cupLeaderboardData) = 0;
    virtual void ClearData() = 0;
};

/// Every change is saved at once.
class ISoloBasicEventProgress : public virtual Object {
public:
    virtual int GetScore() const = 0;
    virtual int GetStageIndex() const = 0;
    virtual std::string GetEventId() const = 0;
    virtual int GetCollectedCount() const = 0;
    virtual bool IsEventCompleted() const = 0;
    virtual bool IsStartedPopupShown() const = 0;
    virtual Core::Data::EventId GetCurrentEventType() const = 0;
    virtual int GetInitialProgressBarScore() const = 0;
    /// The occurrence's start and latest end, in UTC, where the record has them.
    virtual std::optional<std::pair<DateTime, DateTime>> GetEventDates() const = 0;
    virtual void SetScore(int score) = 0;
    virtual void SetEventId(const std::string& eventId) = 0;
    virtual void SetStageIndex(int index) = 0;
    virtual void SetEventCompleted(bool flag) = 0;
    // Takes the difference, where `SetScore` takes the new total: from a score of 30,
    // `AddScore(5)` and `SetScore(35)` both lead to 35.
    virtual void AddScore(int score) = 0;
    virtual void AddStageIndex(int index) = 0;
    virtual void SetStartedPopupShown(bool flag) = 0;
    virtual void SetCurrentEventType(Core::Data::EventId eventType) = 0;
    virtual void SetCollectedCount(int collectedCount) = 0;
    virtual void SetInitialProgressBarScore(int score) = 0;
    virtual void SetEventDates(DateTime start, DateTime end) = 0;
    virtual void ClearData() = 0;
};

}
