/*
 * Turns the solo event signals into analytics calls, adding the progress context to each.
 * Initialize subscribes one handler per signal and Dispose removes the same four, so a new signal
 * needs a line in both. Some handlers take the id and kind from the signal and others from the
 * stored progress, which ties those to the moment at which the signal is sent.
 */
#include "game/features/events/solo/solo_event_analytics.h"
#include "core/resource_system/resource_case_converter.h"
#include "game/features/progress_system/event_progress.h"
#include "runtime/json.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Events {

using Signals = SoloBasicEventSignals;

void SoloBasicEventAnalyticsRule::Initialize() {
    _signalBus->Subscribe<Signals::EventEnded>(this, &SoloBasicEventAnalyticsRule::OnEventEnded);
    _signalBus->Subscribe<Signals::EventStarted>(this, &SoloBasicEventAnalyticsRule::OnEventStarted);
    _signalBus->Subscribe<Signals::EventCompleted>(this, &SoloBasicEventAnalyticsRule::OnEventCompleted);
    _signalBus->Subscribe<Signals::StageCompleted>(this, &SoloBasicEventAnalyticsRule::OnStageCompleted);
}

void SoloBasicEventAnalyticsRule::Dispose() {
    _signalBus->Unsubscribe<Signals::EventEnded>(this);
    _signalBus->Unsubscribe<Signals::EventStarted>(this);
    _signalBus->Unsubscribe<Signals::EventCompleted>(this);
    _signalBus->Unsubscribe<Signals::StageCompleted>(this);
}

// The signal's data is not used: id and kind come from the progress, which must already hold the
// new event when the signal is sent.
void SoloBasicEventAnalyticsRule::OnEventStarted() {
    _analyticsService->TrackSoloEventStarted(_soloBasicEventProgress->GetEventId(),
                                             _soloBasicEventProgress->GetCurrentEventType(),
                                             _contextAnalytics->GetProgressContext(false));
}

// Id and kind come from the signal, and the context is asked for that same id, so the report does
// not depend on which event the progress holds by then.
void SoloBasicEventAnalyticsRule::OnEventEnded(const Signals::EventEnded& signal) {
    _analyticsService->TrackSoloEventEnded(signal.EventId, signal.EventType,
                                           _contextAnalytics->GetProgressContext(false, signal.EventId));
}

void SoloBasicEventAnalyticsRule::OnEventCompleted(const Signals::EventCompleted& signal) {
    // The stage count is read when the signal arrives, from the stage list current at that moment.
    const int stages = static_cast<int>(_soloBasicEventConfigService->GetCurrentEventConfig().size());
    _analyticsService->TrackSoloEventCompleted(signal.EventId, signal.EventType, stages,
                                               _contextAnalytics->GetProgressContext(false));
}

std::string SoloBasicEventAnalyticsRule::RewardsText(const std::vector<Core::ResourceSystem::ResourceCase>& rewards) {
    Json text = Json::Object();
    for (const auto& reward : rewards) {
        for (const auto& [key, value] : Core::ResourceSystem::ResourceCaseConverter::ToDictionary(reward)) {
            // Entries are not summed: two rewards with 100 and 50 under one key are reported as
            // 100. An empty list gives an empty object.
            if (!text.Find(key))
                text.Set(key, value);
        }
    }
    return text.Dump();
}

void SoloBasicEventAnalyticsRule::OnStageCompleted(const Signals::StageCompleted& signal) {
    // Stages are counted from 1 in the signal and from 0 in the service: stage 1 reads the rewards
    // at index 0. The report itself keeps the signal's number.
    const std::string rewards = RewardsText(_soloBasicEventService->GetStageRewards(signal.Stage - 1));
    _analyticsService->TrackSoloEventStageCompleted(_soloBasicEventProgress->GetEventId(), signal.Stage, rewards,
                                                    _contextAnalytics->GetProgressContext(false));
}

}
