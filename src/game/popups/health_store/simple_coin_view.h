#pragma once

#include "core/views/view_base.h"

namespace Pelagrin {
class Text;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}

namespace Pelagrin::Game::Popups {

/// The coin balance, for when the status bar is covered or absent.
class ISimpleCoinView : public IView<> {
public:
    /// Where flights of coins end.
    virtual Handle<Node> GetIconObject() const = 0;
    virtual void UpdateCoins(int count) = 0;
    virtual void ImpactEffect() = 0;
    virtual void SetVisibility(bool visible) = 0;
};

class SimpleCoinView final : public View<ISimpleCoinView> {
public:
    Handle<Node> GetIconObject() const override { return _icon; }
    void UpdateCoins(int count) override;
    void ImpactEffect() override;
    void SetVisibility(bool visible) override { GetNode().SetActive(visible); }
    /// The number that is shown; 0 when the text is none.
    int GetCounter() const;

private:
    void WhenShown() override { SetVisibility(true); }
    Task<> PlayHide(CancellationToken token) override;

    Handle<Text> _coins;
    Handle<Node> _icon;
    Handle<Node> _barPhoto;
    Inject<Pelagrin::Core::Vibration::IVibrate> _vibration;

    FIELDS(_coins, _icon, _barPhoto);
};

}
