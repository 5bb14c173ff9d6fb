#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

ENUM(PopupResponse, Purchased = 0, ShopAwait = 1, AdsAwait = 2, AdsCompleted = 3, Cancel = 4);

class HealthStorePopupInput final : public Object {
public:
    /// Of a full refill, in coins.
    int Price = 0;
    bool NeedHeartAnimation = false;

    Popups::PopupResponse PopupResponse = Popups::PopupResponse::Cancel;
};

class IHealthStorePopupView;

}
