/*
 * Settles which solo event the player has and which stage of it counts. Initialize must run first:
 * it loads the remote configuration and lists the kinds whose stages cannot be played, which
 * PlacedEvent then passes over. GetAvailableEvent weighs what the calendar places now against the
 * occurrence stored in the progress, and may write a later end back to it. The stage getters
 * combine the saved index with a stage list that may change while the game runs, so they bound the
 * index on each call.
 */
#include "game/features/events/solo/solo_event_config.h"

#include "core/data/remote/ftue_config.h"
#include "core/logging/log.h"
#include "core/services/event_calendar_service.h"
#include "core/services/norva_config_service.h"
#include "game/features/events/solo_basic_event_debug_service.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/story/story_special.h"
#include "puzzle/api/level_services.h"
#include "runtime/game_clock.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Events {

using namespace Core::Data;

REGISTER_TYPE(SoloBasicEventConfig);
REGISTER_TYPE(SoloBasicEventConfigRewardSprites);

// The first entry of a kind wins. The pointer leads into Events and holds only while that list is
// unchanged.
const EventConfig* SoloBasicEventConfig::Find(EventId kind) const {
    const auto found = std::ranges::find(Events, kind, &EventConfig::EventType);
    return found == Events.end() ? nullptr : &*found;
}

void SoloBasicEventConfigService::Initialize() {
    _eventAfterLevel = _configService->GetFtueConfig().ShowSoloBasicEventAfterLevel;
    _config = _configService->GetSoloBasicEventConfig();
    _eventAvailable = _config.EventAvailable;
    // A document that switches solo events off need not hold their stages.
    for (const EventConfig& look : _soloBasicEventConfig->Events) {
        const SoloEventStages& stages = _config.StagesOf(look.EventType);
        std::string fault;
        // Both lists must pass, since StagesOf may switch between them during an event. The check
        // stops at the first bad list, so `fault` names a single reason.
        if (!_eventAvailable || (IsSound(stages.Usual, fault) && IsSound(stages.Special, fault)))
            continue;
        Log::Event::Error("Solo event {0} does not run: {1}", look.EventType, fault);
        _faultyKinds.push_back(look.EventType);
    }
}

bool SoloBasicEventConfigService::IsSound(const StageList& stages, std::string& fault) {
    if (stages.empty()) {
        fault = "it has no stages";
        return false;
    }
    for (const BaseEventBalanceConfig& stage : stages) {
        if (stage.Stage <= 0) {
            fault = "a stage has a goal of " + std::to_string(stage.Stage);
            return false;
        }
        // An empty reward list fails too, as none_of is true for it; one reward with a positive
        // count is enough.
        if (std::ranges::none_of(stage.RewardConfig, [](const auto& reward) { return reward.Count > 0; })) {
            fault = "a stage pays nothing";
            return false;
        }
    }
    return true;
}

bool SoloBasicEventConfigService::IsEventAvailable() const {
    // The level must have reached the configured one: with 10 configured, level 9 gives 10 < 10
    // and stays closed, level 10 gives 10 < 11 and opens.
    return _eventAvailable && _eventAfterLevel < _levelNumberProvider->GetMahjongLevel() + 1;
}

// Never fails: an unknown stored kind gets the first look, and an empty list gets a static blank
// one, so the returned reference stays valid.
const EventConfig& SoloBasicEventConfigService::GetEventConfig() const {
    static const EventConfig none;
    if (const EventConfig* stored = _soloBasicEventConfig->Find(_soloBasicEventProgress->GetCurrentEventType()))
        return *stored;
    const auto& looks = _soloBasicEventConfig->Events;
    return looks.empty() ? none : looks.front();
}

EventResponse SoloBasicEventConfigService::GetAvailableEvent() {
    EventResponse response = PlacedEvent();
    // The calendar places an occurrence on the days of the player's zone: after a move of zone the one the player has
    // runs on to the latest end it had, before any that the calendar places now, so its points stay with it.
    const std::string stored = _soloBasicEventProgress->GetEventId();
    const auto dates = _soloBasicEventProgress->GetEventDates();
    const EventId kind = _soloBasicEventProgress->GetCurrentEventType();
    // The same occurrence is placed again, and the later end wins: with 18:00 stored, a placed end
    // of 15:00 is answered as 18:00, while one of 20:00 is written to the record.
    if (response.Available && response.EventID == stored) {
        // The record keeps the latest end at once: the next start may be in another zone.
        if (dates && TimeBetween(response.EndDate, dates->second) > TimeSpan::Zero())
            response.EndDate = dates->second;
        else if (!dates || TimeBetween(dates->second, response.EndDate) > TimeSpan::Zero())
            _soloBasicEventProgress->SetEventDates(dates ? dates->first : response.StartDate, response.EndDate);
        return response;
    }
    // A kind forced from the developer console runs whenever it is forced.
    const bool forced = _debugService->GetCurrentEvent() != EventId::None;
    // The stored occurrence carries on only if it has an id and dates, nothing is forced, and its
    // kind is still listed with playable stages; otherwise the calendar's answer stands.
    if (stored.empty() || !dates || forced || std::ranges::find(_faultyKinds, kind) != _faultyKinds.end() ||
        !_soloBasicEventConfig->Find(kind))
        return response;
    // Taken even when the calendar offers a different occurrence, which has to wait until the
    // stored end has passed.
    if (GameClock::UtcNow() < dates->second)
        return {.Available = true,
                .EventID = stored,
                .EventType = kind,
                .StartDate = dates->first,
                .EndDate = dates->second};
    return response;
}

// List order is the priority. Stopping at the first hit also matters for the calendar's solo id:
// asking about a further kind would overwrite it.
EventResponse SoloBasicEventConfigService::PlacedEvent() {
    for (const EventConfig& look : _soloBasicEventConfig->Events) {
        if (std::ranges::find(_faultyKinds, look.EventType) != _faultyKinds.end())
            continue;
        EventResponse response = _eventCalendarService->CheckAvailableSoloEvent(look.EventType);
        if (response.Available)
            return response;
    }
    return {};
}

// The story special is asked on each call, so the list can change, and with it the number of
// stages, while the saved index stays.
const StageList& SoloBasicEventConfigService::StagesOf(EventId kind) const {
    const SoloEventStages& stages = _config.StagesOf(kind);
    return _storySpecialConfigService->IsRunning() ? stages.Special : stages.Usual;
}

int SoloBasicEventConfigService::GetCurrentStageIndex() const {
    const int last = static_cast<int>(GetCurrentEventConfig().size()) - 1;
    const int saved = _soloBasicEventProgress->GetStageIndex();
    if (saved > last && last >= 0)
        Log::Event::Warn("Solo event: the saved stage {0} lies beyond the {1} stages; the last one counts", saved,
                         last + 1);
    // With 5 stages a saved 7 becomes 4, and a negative index becomes 0. For an empty list `last`
    // is -1; the max keeps the upper bound at 0, since std::clamp needs bounds in order.
    return std::clamp(saved, 0, std::max(last, 0));
}

const BaseEventBalanceConfig* SoloBasicEventConfigService::GetCurrentStage() const {
    const StageList& stages = GetCurrentEventConfig();
    // The index is 0 for an empty list as well, so emptiness is tested before indexing and callers
    // must expect null.
    return stages.empty() ? nullptr : &stages[static_cast<size_t>(GetCurrentStageIndex())];
}

}
