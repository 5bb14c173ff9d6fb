#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/object.h"

/// There is no lucky coupon on offer yet.
namespace Pelagrin::Game::Screens::Components {

class GoLuckyCouponRule : public virtual Object {
public:
    virtual bool CanShowLuckyCoupon() { return false; }
    /// Will queue its own step at the gate.
    virtual void MainScreenRefreshed() {}
};

struct GoLuckCouponButtonInstaller {
    static void Install(Container& container) { InstallService<GoLuckyCouponRule>(container); }
};

}
