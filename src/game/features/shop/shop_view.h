#pragma once

#include "game/features/shop/deal_view_data.h"
#include "game/features/shop/purchase_flow.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Shop {

/// The shop screen, as its flow drives it.
class IShopView : public IPurchaseHost {
public:
    /// The id of the deal that the player picked; empty when the shop was closed.
    virtual Task<std::string> AwaitPlayerInput() = 0;
    virtual void Setup(std::vector<Ref<DealViewData>> shopData, bool showBackground) = 0;
    /// Counts a purchase of the exclusive pack against its stock.
    virtual void TryMarkExclusiveOffer(const std::string& dealId) = 0;
    /// Ends a pending choice with none, and destroys the view.
    virtual void CloseView() = 0;
};

}
