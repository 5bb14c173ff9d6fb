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

void CompetitionEventProgress::ClearData() {
    _model = {.EventId = "",
              .LeaderboardPosition = LastLeaderboardPosition,
              .PreviousLeaderboardPosition = LastLeaderboardPosition,
              .CupLeaderboardData = Make<CompetitionEventLeaderboardData>()};
    SaveProgress();
}

}
