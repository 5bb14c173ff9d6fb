#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Screens::Components {

/// Offers the lucky coupon on the main screen.
class GoLuckyCouponRule : public virtual Object {
public:
    virtual bool CanShowLuckyCoupon() = 0;
    /// Queues its own step at the gate.
    virtual void MainScreenRefreshed() = 0;
};

}
