#pragma once

#include "core/views/view.h"
#include "runtime/container.h"
#include "runtime/date_time.h"

namespace Pelagrin::Game::Features::Shop {

/// Whether the coupon is due, and how long its discount still runs.
class ILuckyCouponService : public virtual Object {
public:
    /// Takes back a discount that is neither claimed nor due.
    virtual bool IsNeedShowLuckyCoupon() = 0;
    /// Below zero once the running time is over.
    virtual TimeSpan GetLeftTimer() = 0;
};

class LuckyCouponPopupInput final : public Object {
public:
    explicit LuckyCouponPopupInput(TimeSpan timeLeft) : TimeLeft(timeLeft) {}
    const TimeSpan TimeLeft;
};

/// Announces the coupon: more coins in every deal of the shop, for a while.
class ILuckyCouponPopupView : public IView<LuckyCouponPopupInput> {
public:
    Event<> OnAnyButtonPressed;
};

/// The service, the popup, its button on the main screen and the rule that offers it.
void InstallLuckyCoupon(Container& container);

}
