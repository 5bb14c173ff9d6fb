/*
 * Ties the lucky coupon rule to the main screen in two places: a blocking question that asks
 * whether the coupon can be shown, and a step after a level that lets the rule queue its own.
 * Neither keeps state.
 */
#include "game/screens/components/go_lucky_coupon_button/go_lucky_coupon_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Screens::Components {
namespace {

using namespace Main;

/// Answering no also takes away a discount that is no longer due.
class LuckyCouponQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return _rule->CanShowLuckyCoupon(); }

private:
    Inject<GoLuckyCouponRule> _rule;
};
REGISTER_SCREEN_BLOCKING_QUESTION(LuckyCouponSettlingItsDiscount, LuckyCouponQuestion);

class LuckyCouponStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun&) override { _rule->MainScreenRefreshed(); }

private:
    Inject<GoLuckyCouponRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(LuckyCoupon, LuckyCouponStep);

}
}
