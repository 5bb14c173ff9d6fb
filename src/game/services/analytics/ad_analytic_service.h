#pragma once

#include "game/services/analytics/analytics_service.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {

/// Reports a rewarded advertisement that is offered outside the puzzle.
class AdAnalyticService final : public Object {
public:
    void TrackRewardOffer(const std::string& place) {
        _analyticsService->TrackRewardedOffer(place, _contextAnalytics->GetProgressContext());
    }

private:
    Inject<IAnalyticsService> _analyticsService;
    Inject<IContextAnalytics> _contextAnalytics;
};

}
