/*
 * Adds to the puzzle's level and stage reports what the puzzle does not pass itself, then forwards
 * them to the analytics service. Level events get a level number, the progress branch, the totem
 * state and the context; completed and failed levels also get the booster counts. Stage events,
 * called chunks, get only the branch, the mode's word and the totem state. Services for special
 * events and mega boosters may be absent, and then count as 0.
 */
#include "game/services/analytics/mahjong_analytic_service.h"

#include "game/installers/installer_registry.h"
#include "game/services/analytics/norva_utils.h"

namespace Pelagrin::Game::Services {

namespace {

// A level's word comes from the level's mode and a stage's from its own, so the two may differ
// within one level.
std::string TypeOf(const Mahjong::API::SessionPayload& payload) {
    return NorvaUtils::GameModeToString(payload.MahjongLevel->GameMode);
}

std::string TypeOf(const Mahjong::API::StageResult& stage) {
    return NorvaUtils::GameModeToString(stage.GameModeType);
}

}

void MahjongAnalyticService::TrackRewardedOffer(const std::string& place) {
    _analyticsService->TrackRewardedOffer(place, GetContext());
}

void MahjongAnalyticService::TrackLevelStarted(Payload payload) {
    // The level being played is not yet among the passed ones: with 11 passed, start and failure
    // both report 12, and completion, counted by then, reports 12 too.
    _analyticsService->TrackLevelStarted(TypeOf(payload), _mahjongLevelService->GetMahjongLevel() + 1,
                                         GetProgressBranch(), payload, GetTotemState(), GetContext());
}

void MahjongAnalyticService::TrackLevelCompleted(Result result) {
    // The win has been counted by now, so the count of passed levels is this level's number.
    const int level = _mahjongLevelService->GetMahjongLevel();
    // Both score services are optional, so a missing one gives a score of 0 and the event is still
    // sent.
    const int soloScore = _soloBasicEventScoreService ? _soloBasicEventScoreService->GetScore(result) : 0;
    const int competitionScore = _competitionEventScoreService ? _competitionEventScoreService->GetScore(result) : 0;
    // The result's payload is dereferenced here without a check, so a result must carry one.
    _analyticsService->TrackLevelCompleted(TypeOf(*result.Payload), level, GetProgressBranch(), result, GetContext(),
                                           _contextAnalytics->GetBoostersCount(), GetTotemState(), soloScore,
                                           competitionScore);
}

void MahjongAnalyticService::TrackLevelFailed(Result result) {
    _analyticsService->TrackLevelFailed(TypeOf(*result.Payload), _mahjongLevelService->GetMahjongLevel() + 1,
                                        GetProgressBranch(), result, GetContext(),
                                        _contextAnalytics->GetBoostersCount(), GetTotemState());
}

void MahjongAnalyticService::TrackChunkStarted(Payload payload, Stage stage) {
    _analyticsService->TrackChunkStarted(payload, stage, GetProgressBranch(), TypeOf(stage), GetTotemState());
}

void MahjongAnalyticService::TrackChunkCompleted(Payload payload, Stage stage) {
    _analyticsService->TrackChunkCompleted(payload, stage, GetProgressBranch(), TypeOf(stage), GetTotemState());
}

void MahjongAnalyticService::TrackChunkFailed(Payload payload, Stage stage) {
    _analyticsService->TrackChunkFailed(payload, stage, GetProgressBranch(), TypeOf(stage), GetTotemState());
}

// Any branch other than Main is reported as "extra", including one added to the enumeration later.
std::string MahjongAnalyticService::GetProgressBranch() const {
    return _mahjongSequenceManager->GetActualProgressBranch() == Mahjong::API::SequenceBranch::Main ? "main" : "extra";
}

int MahjongAnalyticService::GetTotemState() const {
    // The service must be tested before it is asked anything, as it may not be bound.
    if (!_megaBoosterService || !_megaBoosterService->IsFeatureEnabled())
        return 0;
    const auto streak =
        _megaBoosterService->GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType::Totem);
    // The streak controller may be null as well, so 1 means that a totem exists and can be
    // activated now, and 0 covers every other case.
    return streak && streak->CanActivate() ? 1 : 0;
}

REGISTER_SERVICE(LocalServices, MahjongAnalyticService);

}
