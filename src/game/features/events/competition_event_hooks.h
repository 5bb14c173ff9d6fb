#pragma once

#include "game/features/events/competition_event_service.h"
#include "game/features/progress_system/event_progress.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Events {

/// Adds a won level's points to the tracked competition and moves its leaderboard on.
class CompetitionEventScoreRule final : public ::Mahjong::API::APIHookBase {
public:
    Task<> OnStageReady(Ref<::Mahjong::API::StageResult> result, CancellationToken) override;
    Task<> OnSessionEnded(Ref<::Mahjong::API::SessionResult> result, CancellationToken) override;
    /// Also what the developer console's points go through.
    void ImplementScore(int score);

private:
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<::Mahjong::API::ICompetitionEventScoreService> _competitionEventScoreService;
};

/// Counts the levels won within a day, which makes the rivals harder past a number.
class CompetitionEventBotsUpdaterRule final : public ::Mahjong::API::APIHookBase {
public:
    Task<> OnSessionEnded(Ref<::Mahjong::API::SessionResult> result, CancellationToken) override;

private:
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
};

}
