/*
 * Turns a finished level's result into a number of event items, either from the entities counted
 * in the session or from a table of rewards by attempt. GetScore takes the kind from the calendar
 * and passes it to Score, which answers 0 unless that kind is also the one in the progress record
 * and is not completed.
 */
#include "game/features/events/solo/solo_event_score_service.h"

#include "core/logging/log.h"
#include "game/features/progress_system/event_progress.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/session.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::Events {

using Core::Data::EventId;

bool SoloBasicEventScoreService::IsEventAvailable(EventId kind) const {
    return kind == _soloBasicEventProgress->GetCurrentEventType() && _soloBasicEventConfigService->IsEventAvailable() &&
           !_soloBasicEventProgress->IsEventCompleted();
}

// With 2 recorded attempts the target is 2 while the attempt is under way and 3 otherwise, as the
// finished one is not counted yet. A target without a row takes the last row's reward, so the
// table must not be empty: `back()` on an empty vector is undefined.
int SoloBasicEventScoreService::AttemptScore(const EventConfig& kind, const SessionResult& sessionResult,
                                             bool attemptUnderWay) const {
    const std::vector<AttemptReward>& rows = kind.AttemptRewards;
    const int attempts = _levelsProgress->GetLevelProgress(sessionResult.Payload->LevelIndex).Attempts;
    const int target = attemptUnderWay ? attempts : attempts + 1;
    const auto row = std::ranges::find(rows, target, &AttemptReward::Attempt);
    const int base = row == rows.end() ? rows.back().Reward : row->Reward;
    // Saturates, so a large reward times a large multiplier stays at the limit and does not wrap.
    return Saturating::Multiply(base,
                                _multiplierConfigService->CurrentMultiplier(sessionResult.Payload->LevelDifficulty()));
}

int SoloBasicEventScoreService::Score(EventId kind, const SessionResult& sessionResult, bool attemptUnderWay) {
    const EventConfig* config = _kinds->Find(kind);
    if (!config || !IsEventAvailable(kind))
        return 0;
    if (config->ScoresByAttempt())
        return AttemptScore(*config, sessionResult, attemptUnderWay);
    // A kind with neither attempt rewards nor an entity key earns nothing.
    return config->EntityKey.empty() ? 0 : sessionResult.GetEntity(config->EntityKey);
}

int SoloBasicEventScoreService::GetScore(const SessionResult& sessionResult) {
    const EventId kind = _soloBasicEventConfigService->GetAvailableEvent().EventType;
    if (!_kinds->Find(kind)) {
        Log::Editor::Error("Event not exist {0}", kind);
        return 0;
    }
    return Score(kind, sessionResult, false);
}

EventId SoloBasicEventScoreService::StoredKind() const {
    return _soloBasicEventProgress->GetCurrentEventType();
}

std::string SoloBasicEventScoreService::InfoBlockOf(EventId kind) const {
    const EventConfig* config = _kinds->Find(kind);
    // An unknown kind gives an empty text and no error.
    return config ? config->InfoBlock : std::string();
}

}
