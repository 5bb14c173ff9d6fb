#pragma once

#include "core/views/view.h"

namespace Pelagrin::Core::ViewSystem {
class IRewardBadge;
}
namespace Pelagrin::Game::Screens::Components {
class HealthView;
}

namespace Pelagrin::Game::Popups {

/// `ShopAwait`: the player wanted to buy and lacks the coins. `AdsAwait`: an advertisement ran, without a reward.
ENUM(PopupResponse, Purchased = 0, ShopAwait = 1, AdsAwait = 2, AdsCompleted = 3, Cancel = 4);

/// An opener may show the popup again with the same record.
class HealthStorePopupInput final : public Object {
public:
    /// Of a full refill, in coins.
    int Price = 0;
    bool NeedHeartAnimation = false;

    /// The controller sets these two for the view.
    int HeartsCount = 0;
    /// Whether the advertisement is offered.
    bool CanShowPopup = false;

    /// The answer. A popup that is closed from outside answers `Cancel`.
    Popups::PopupResponse PopupResponse = Popups::PopupResponse::Cancel;
};

/// Refills the hearts for coins, or gives a player who has none one for an advertisement.
class IHealthStorePopupView : public IView<HealthStorePopupInput> {
public:
    Event<> OnAdClicked;
    Event<> OnBuyClicked;
    Event<> OnClosePressed;

    virtual Handle<Screens::Components::HealthView> HealthView() const = 0;
    virtual Handle<IRewardBadge> GetRewardBadge() const = 0;
    /// Shows that the price is more than the player has.
    virtual Task<> RefusePrice() = 0;
};

}
