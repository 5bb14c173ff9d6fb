#pragma once

#include "game/features/shop/deal_view_data.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Shop {

struct ShopResult {
    bool Purchased = false;
    Ref<DealViewData> Deal;
    std::optional<int> DiscountCoins;
};

/// Runs the shop screen from opening to closing.
class ShopViewController : public virtual Object {
public:
    virtual Task<ShopResult> ShowShop(CancellationToken, std::string sourceWindow, Services::AnalyticsOpenType,
                                      bool showBackground) = 0;
};

/// Makes a controller for each opening of the shop, or one for its caller's life.
class ShopControllerFactory : public virtual Object {
public:
    virtual Ref<ShopViewController> Create() = 0;
};

}
