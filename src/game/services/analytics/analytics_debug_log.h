#pragma once

#include "platform/quenzel_analytics.h"

namespace Pelagrin::Game::Services {

/// Echoes events into the log, readably, if the preference "debug_analytics_key" was on when it was made.
class AnalyticsDebugLog {
public:
    AnalyticsDebugLog();

    void LogEvent(const Platform::AnalyticsEvent& event) const;

private:
    bool _isLogging;
};

}
