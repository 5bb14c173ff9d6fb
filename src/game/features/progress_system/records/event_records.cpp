/*
 * Handles the competition's leaderboard, the nested part of its record that may be null. Reading
 * and saving put an empty board in place of a null one, and mending brings loaded points and dates
 * within limits. Clearing starts the competition over with a new board and saves at once.
 */
#include "game/features/progress_system/records/event_records.h"

#include "runtime/format.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

// A cleared record puts both the current and the previous place here.
constexpr int LastLeaderboardPosition = 20;

}

// The board made for a null field is not stored in the model, so changes to it are lost unless it
// is handed to `SetLeaderboardData`.
Ref<CompetitionEventLeaderboardData> CompetitionEventProgress::GetLeaderboardData() const {
    return _model.CupLeaderboardData ? _model.CupLeaderboardData : Make<CompetitionEventLeaderboardData>();
}

void CompetitionEventProgress::SetLeaderboardData(Ref<CompetitionEventLeaderboardData> cupLeaderboardData) {
    SetAndSave(_model.CupLeaderboardData, std::move(cupLeaderboardData));
}

ProgressValue CompetitionEventProgress::GetData() {
    // The gap is filled in a copy, so asking for the data leaves a null board in `_model` null.
    CompetitionEventModel model = _model;
    model.CupLeaderboardData = GetLeaderboardData();
    return ProgressValue(std::move(model));
}

void CompetitionEventProgress::MendLeaderboard() {
    if (!_model.CupLeaderboardData)
        return;
    constexpr int most = CompetitionEventLeaderboardData::MostPoints;
    CompetitionEventLeaderboardData& leaderboard = *_model.CupLeaderboardData;
    Mend(leaderboard.PointsCount, "the competition's points", 0, most);
    for (BotModel& bot : leaderboard.BotMembers) {
        Mend(bot.data.BotScore, "a rival's points", 0, most);
        Mend(bot.data.LastHourWasCalculate, "a rival's next hour");
    }
    // The rivals play each hour of their run, so a run of thousands of years would cost a start gigabytes.
    const DateTime start = leaderboard.StartChampionshipSessionDate.Data;
    // Both dates are copied before the end is overwritten, so the note below can still name the
    // old end.
    const DateTime end = leaderboard.EndChampionshipSessionDate.Data;
    // A run of exactly the longest length stays as it is. The shortened end falls before the old
    // one, so the addition cannot pass the range of dates.
    if (end - start > CompetitionEventLeaderboardData::LongestRun) {
        leaderboard.EndChampionshipSessionDate = {start + CompetitionEventLeaderboardData::LongestRun};
        NoteMended(Format("the competition's rivals from {0:u} play until {1:u}, and now until {2:u}", start, end,
                          leaderboard.EndChampionshipSessionDate.Data));
    }
}

void CompetitionEventProgress::ClearData() {
    // Fields not named here go back to the model's defaults.
    _model = {.EventId = "",
              .LeaderboardPosition = LastLeaderboardPosition,
              .PreviousLeaderboardPosition = LastLeaderboardPosition,
              .CupLeaderboardData = Make<CompetitionEventLeaderboardData>()};
    SaveProgress();
}

}
