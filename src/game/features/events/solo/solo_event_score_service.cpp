#include "game/features/events/solo/solo_event_score_service.h"

#include "core/logging/log.h"
#include "game/features/events/solo/solo_event_variants.h"
#include "game/features/progress_system/event_progress.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::Features::Events {

using Core::Data::EventId;

bool SoloBasicEventScoreService::IsEventAvailable(EventId kind) const {
    return kind == _soloBasicEventProgress->GetCurrentEventType() && _soloBasicEventConfigService->IsEventAvailable() &&
           !_soloBasicEventProgress->IsEventCompleted();
}

int SoloBasicEventScoreService::EntityScore(EventId kind, const SessionResult& sessionResult) const {
    const SoloEventVariant* variant = FindSoloEventVariant(kind);
    if (!IsEventAvailable(kind) || !variant || !variant->EntityKey)
        return 0;
    return sessionResult.GetEntity(variant->EntityKey);
}

template <class Row>
int SoloBasicEventScoreService::AttemptScore(EventId kind, const std::vector<Row>& rows, int Row::* reward,
                                             const SessionResult& sessionResult, bool tempAttempt) const {
    if (!IsEventAvailable(kind))
        return 0;
    if (rows.empty()) {
        Log::Event::Error("Solo event {0} has no attempt rewards", kind);
        return 0;
    }
    const int attempts = _levelsProgress->GetLevelProgress(sessionResult.Payload->LevelIndex).Attempts;
    const int target = tempAttempt ? attempts : attempts + 1;
    const auto row = std::ranges::find(rows, target, &Row::Attempt);
    const int base = row == rows.end() ? rows.back().*reward : (*row).*reward;
    return base * _multiplierConfigService->CurrentMultiplier(sessionResult.Payload->LevelDifficulty());
}

int SoloBasicEventScoreService::GetScore(const SessionResult& sessionResult) {
    const EventId kind = _soloBasicEventConfigService->GetAvailableEvent().EventType;
    switch (kind) {
    case EventId::RubberDuck:
        return GetRubberDuckScore(sessionResult, false);
    case EventId::CarCollection:
        return GetCarCollectionScore(sessionResult, false);
    default:
        if (FindSoloEventVariant(kind))
            return EntityScore(kind, sessionResult);
        Log::Editor::Error("Event not exist {0}", kind);
        return 0;
    }
}

int SoloBasicEventScoreService::GetZurIvidScore(const SessionResult& sessionResult) {
    return EntityScore(EventId::ZurIvid, sessionResult);
}

int SoloBasicEventScoreService::GetRoziRaduScore(const SessionResult& sessionResult) {
    return EntityScore(EventId::RoziRadu, sessionResult);
}

int SoloBasicEventScoreService::GetRodevuVeriScore(const SessionResult& sessionResult) {
    return EntityScore(EventId::RodevuVeri, sessionResult);
}

int SoloBasicEventScoreService::GetRidadeRovivScore(const SessionResult& sessionResult) {
    return EntityScore(EventId::RidadeRoviv, sessionResult);
}

int SoloBasicEventScoreService::GetVovozeDivudScore(const SessionResult& sessionResult) {
    return EntityScore(EventId::VovozeDivud, sessionResult);
}

int SoloBasicEventScoreService::GetVadeziruRadScore(const SessionResult& sessionResult) {
    return EntityScore(EventId::VadeziruRad, sessionResult);
}

int SoloBasicEventScoreService::GetRubberDuckScore(const SessionResult& sessionResult, bool tempAttempt) {
    return AttemptScore(EventId::RubberDuck, _rubberDucksEventConfig->RubberDucksConfigs,
                        &RubberDucksConfig::DucksReward, sessionResult, tempAttempt);
}

int SoloBasicEventScoreService::GetCarCollectionScore(const SessionResult& sessionResult, bool tempAttempt) {
    return AttemptScore(EventId::CarCollection, _carCollectionEventConfig->CarCollectionConfigs,
                        &CarCollectionConfig::CarRewards, sessionResult, tempAttempt);
}

}
