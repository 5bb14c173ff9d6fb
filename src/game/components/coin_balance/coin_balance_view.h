#pragma once

#include "core/views/view_base.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "game/components/coin_balance/coin_balance.h"

namespace Pelagrin::Core::Vibration {
class IVibrate;
}

namespace Pelagrin::Game::Components {

/// The base of a view whose interface is an `ICoinBalance`. It comes and goes without an animation.
class CoinBalanceView : public ViewBase, public virtual ICoinBalance {
public:
    Handle<Node> GetIconObject() const override { return _icon; }
    void UpdateCoins(int count) override;
    void ImpactEffect() override;
    void SetVisibility(bool visible) override { GetNode().SetActive(visible); }
    /// The number that is shown; 0 when the text is none.
    int GetCounter() const;
    /// Counts the shown number down or up to `count`, so that a payment can be seen.
    void RollCoins(int count, float seconds);

private:
    void WhenShown() override { SetVisibility(true); }
    Task<> PlayHide(CancellationToken token) override;

    Handle<Text> _coins;
    Handle<Node> _icon;
    Handle<Node> _barPhoto;
    Inject<Core::Vibration::IVibrate> _vibration;
    Tween _roll;

    FIELDS(_coins, _icon, _barPhoto);
};

}
