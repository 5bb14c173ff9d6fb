#pragma once

#include "game/screens/components/go_lucky_coupon_button/go_lucky_coupon_rule.h"

/// There is no lucky coupon on offer yet.
namespace Pelagrin::Game::Screens::Components {

class PendingGoLuckyCouponRule final : public GoLuckyCouponRule {
public:
    bool CanShowLuckyCoupon() override { return false; }
    void MainScreenRefreshed() override {}
};

}
