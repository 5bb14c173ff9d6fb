#pragma once

#include "game/features/bubble_ads/bubble_ads_rule.h"

/// No advertisement bubble floats over the main screen yet.
namespace Pelagrin::Game::Features::BubbleAdvertising {

class PendingBubbleAdsRule final : public BubbleAdsRule {
public:
    Task<> MainScreenRefreshed() override { return {}; }
};

}
