#pragma once

#include "game/features/events/solo/solo_event_service.h"
#include "game/services/analytics/analytics_service.h"

namespace Pelagrin {
class SignalBus;
}

namespace Pelagrin::Game::Features::Events {

/// Reports each solo event's start, end and completion, and each stage it pays.
class SoloBasicEventAnalyticsRule final : public IInitializable, public IDisposable {
public:
    void Initialize() override;
    void Dispose() override;

    /// One JSON object of the rewards' entries; the first reward of a key wins.
    static std::string RewardsText(const std::vector<Core::ResourceSystem::ResourceCase>& rewards);

private:
    void OnEventStarted();
    void OnEventEnded(const SoloBasicEventSignals::EventEnded& signal);
    void OnEventCompleted(const SoloBasicEventSignals::EventCompleted& signal);
    void OnStageCompleted(const SoloBasicEventSignals::StageCompleted& signal);

    Inject<SignalBus> _signalBus;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<ISoloBasicEventService> _soloBasicEventService;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
};

}
