#pragma once

#include "core/views/view.h"
#include "puzzle/api/booster_type.h"

namespace Pelagrin {
class Sprite;
}

namespace Pelagrin::Game::Popups {

class BoosterStoreInput final : public Object {
public:
    explicit BoosterStoreInput(Mahjong::API::BoosterType boosterType) : BoosterType(boosterType) {}

    const Mahjong::API::BoosterType BoosterType;

    /// The answer: the player wanted to buy and lacks the coins.
    bool CanShowStore() const { return _canShowStore; }
    void NeedShowStore(bool canShowStore) { _canShowStore = canShowStore; }

private:
    bool _canShowStore = false;
};

/// Sells one booster for coins. The puzzle's own coin counter shows the balance meanwhile.
class IBoosterStorePopupView : public IView<BoosterStoreInput> {
public:
    Event<> OnBuyButtonClicked;
    Event<> OnCloseButtonClicked;

    virtual void Initialize(std::string title, std::string description, std::string price, const Sprite& icon,
                            const Sprite& shine) = 0;
    /// Shows that the price is more than the player has.
    virtual Task<> RefusePrice() = 0;
};

}
