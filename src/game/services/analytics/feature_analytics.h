#pragma once

#include "game/services/analytics/analytics_service.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {

/// The base of the services that turn what happens in one feature into analytics events.
class FeatureAnalytics : public virtual Object {
protected:
    AnalyticsContext GetContext() const { return _contextAnalytics->GetProgressContext(); }

    Inject<IAnalyticsService> _analyticsService;
    Inject<IContextAnalytics> _contextAnalytics;
};

}
