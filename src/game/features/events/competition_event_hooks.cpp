/*
 * Carries the end of a puzzle session into the tracked competition. One rule adds a won level's
 * score to the player's points and has the leaderboard recalculated. The other counts wins inside
 * a window of one day, and that count later decides between easy and hard rivals.
 */
#include "game/features/events/competition_event_hooks.h"

#include "core/network/network_time.h"
#include "puzzle/api/session.h"
#include "runtime/saturating.h"

#include <algorithm>

namespace Pelagrin::Game::Features::Events {

using Core::Network::NetworkTime;
using ::Mahjong::API::SessionResultType;

Task<> CompetitionEventScoreRule::OnStageReady(Ref<::Mahjong::API::StageResult>, CancellationToken) {
    // Cleared when a stage is ready, so that a level lost afterwards does not show the points of
    // the one before.
    _competitionEventProgress->SetCollectedCountFromLevel(0);
    return {};
}

Task<> CompetitionEventScoreRule::OnSessionEnded(Ref<::Mahjong::API::SessionResult> result, CancellationToken) {
    if (result->ResultType != SessionResultType::Success || _competitionEventProgress->GetEventId().empty())
        return {};
    const auto [isActive, isResultPending] = _competitionEventService->GetEventAvailable();
    if (isActive || isResultPending)
        ImplementScore(_competitionEventScoreService->GetScore(*result));
    return {};
}

void CompetitionEventScoreRule::ImplementScore(int score) {
    auto data = _competitionEventProgress->GetLeaderboardData();
    // Saturating first keeps a sum near the integer limit from overflowing before the cap is
    // applied.
    data->PointsCount = std::min(Saturating::Add(data->PointsCount, score),
                                 ProgressSystem::CompetitionEventLeaderboardData::MostPoints);
    data->LastSavedProgressTime = {NetworkTime::GetLocalTime()};
    _competitionEventProgress->SetLeaderboardData(data);
    _competitionEventProgress->SetCollectedCountFromLevel(score);
    // Comes last, because it reads the points back from the progress saved above.
    _competitionEventService->UpdateLeaderboardData();
}

Task<> CompetitionEventBotsUpdaterRule::OnSessionEnded(Ref<::Mahjong::API::SessionResult> result, CancellationToken) {
    if (result->ResultType != SessionResultType::Success || _competitionEventProgress->GetEventId().empty() ||
        !_competitionEventService->GetEventAvailable().first)
        return {};
    const DateTime now = NetworkTime::GetLocalTime();
    if (_competitionEventProgress->GetDateTimeToUpdateBots() == DateTime())
        _competitionEventProgress->SetDateTimeToUpdateBots(now);
    // A window opened on Monday at 10:00 counts a win on Tuesday at 9:59; a win at 10:00 opens a
    // new window and clears the count.
    if (_competitionEventProgress->GetDateTimeToUpdateBots().AddDays(1) > now) {
        _competitionEventProgress->ImplementLevelForUpdateBots();
    } else {
        _competitionEventProgress->SetDateTimeToUpdateBots(now);
        _competitionEventProgress->ClearLevelsForUpdateBots();
    }
    return {};
}

}
