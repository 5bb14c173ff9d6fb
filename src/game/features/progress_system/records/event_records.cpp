#include "game/features/progress_system/records/event_records.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

constexpr int LastLeaderboardPosition = 20;

}

Ref<CompetitionEventLeaderboardData> CompetitionEventProgress::GetLeaderboardData() const {
    return _model.CupLeaderboardData ? _model.CupLeaderboardData : Make<CompetitionEventLeaderboardData>();
}

void CompetitionEventProgress::SetLeaderboardData(Ref<CompetitionEventLeaderboardData> cupLeaderboardData) {
    SetAndSave(_model.CupLeaderboardData, std::move(cupLeaderboardData));
}

ProgressValue CompetitionEventProgress::GetData() {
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
}

void CompetitionEventProgress::ClearData() {
    _model = {.EventId = "",
              .LeaderboardPosition = LastLeaderboardPosition,
              .PreviousLeaderboardPosition = LastLeaderboardPosition,
              .CupLeaderboardData = Make<CompetitionEventLeaderboardData>()};
    SaveProgress();
}

}
