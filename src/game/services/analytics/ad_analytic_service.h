#pragma once

#include "game/services/analytics/feature_analytics.h"

namespace Pelagrin::Game::Services {

/// Reports a rewarded advertisement that is offered outside the puzzle.
class AdAnalyticService final : public FeatureAnalytics {
public:
    void TrackRewardOffer(const std::string& place) { _analyticsService->TrackRewardedOffer(place, GetContext()); }
};

}
