/*
 * Delivers each finished analytics event to the Quenzel SDK and then to the debug log.
 */
#pragma once

#include "game/services/analytics/analytics_debug_log.h"
#include "game/services/analytics/analytics_service.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {

class QuenzelAnalyticsService final : public IAnalyticsService {
    void Deliver(const Platform::AnalyticsEvent& event) override {
        /* The SDK comes first, so an exception from it leaves the event unlogged. */
        _sdk->Track(event);
        _debugLog.LogEvent(event);
    }

    Inject<Platform::IQuenzelAnalytics> _sdk;
    AnalyticsDebugLog _debugLog;
};

}
