#pragma once

#include "core/data/remote/competition_events_config.h"
#include "core/data/remote/event_calendar_config.h"
#include "core/data/serializable_time.h"
#include "game/features/player/profile.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/// A simulated rival.
struct BotData {
    Ref<Player::Profile> Profile;
    int BotScore = 0;
    /// The moments of the points that are generated but not counted yet.
    std::vector<Core::Data::SerializableDateTime> IncrementalTimePoints;
    /// The next hour, from the leaderboard's start, for which points are to be generated.
    int LastHourWasCalculate = 0;
    Core::Data::BotsInvolveType BotsInvolveType{};
    FIELDS(Profile, BotScore, IncrementalTimePoints, LastHourWasCalculate, BotsInvolveType);
};

struct BotModel {
    BotData data;
    FIELDS(data);
};

struct CompetitionEventLeaderboardData : virtual Object {
    /// Past what a week of wins around the clock gives, a level a minute at 99 points each: only damage holds more,
    /// the player's points or a rival's.
    static constexpr int MostPoints = 1'000'000;
    /// What a rival may win in an hour at most, whatever the player's points speed it up to: four a minute, more than
    /// a player wins in an hour, and few enough that a win and the record cost the same however many points they hold.
    static constexpr int MostPointsAnHour = 240;
    /// Longer than any competition runs (the calendar's slots last days): only damage gives the rivals a longer run.
    static constexpr TimeSpan LongestRun = TimeSpan::FromDays(366);

    int PointsCount = 0;
    Core::Data::SerializableDateTime LastSavedProgressTime;
    Core::Data::SerializableDateTime EndChampionshipSessionDate;
    Core::Data::SerializableDateTime StartChampionshipSessionDate;
    std::vector<BotModel> BotMembers;
    FIELDS(PointsCount, LastSavedProgressTime, EndChampionshipSessionDate, StartChampionshipSessionDate, BotMembers);
};

struct CompetitionEventModel {
    std::optional<std::string> EventId;
    Core::Data::EventId EventType{};
    int CollectedCount = 0;
    int LeaderboardPosition = 0;
    bool IsStartedPopupShowed = false;
    DateTime TimeToUpdateBots;
    bool IsPrepareRewardClaimed = false;
    bool IsForcedShowLeaderboard = false;
    int ResultScreenShowedAttempts = 0;
    int PreviousLeaderboardPosition = 0;
    int CompletedLevelsForUpdateBots = 0;
    Ref<CompetitionEventLeaderboardData> CupLeaderboardData;
    FIELDS(EventId, EventType, CollectedCount, LeaderboardPosition, IsStartedPopupShowed, TimeToUpdateBots,
           IsPrepareRewardClaimed, IsForcedShowLeaderboard, ResultScreenShowedAttempts, PreviousLeaderboardPosition,
           CompletedLevelsForUpdateBots, CupLeaderboardData);
};

struct SoloBasicEventModel {
    int Score = 0;
    std::optional<std::string> EventId;
    int StageIndex = 0;
    Core::Data::EventId EventType{};
    int CollectedCount = 0;
    bool IsEventCompleted = false;
    bool IsStartedPopupShowed = false;
    int InitialProgressBarScore = 0;
    /// The occurrence's start and its latest end in UTC, of every zone the player has opened the game in while it ran.
    std::optional<Core::Data::SerializableDateTime> StartDate;
    std::optional<Core::Data::SerializableDateTime> EndDate;
    FIELDS(Score, EventId, StageIndex, EventType, CollectedCount, IsEventCompleted, IsStartedPopupShowed,
           InitialProgressBarScore, StartDate, EndDate);
};

}
