#pragma once

#include "game/features/shop/shop_view_controller.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Screens::Core {

/// Opens the store, when asked or when a forced showing is due.
class StoreOpenRule : public virtual Object {
public:
    /// Answers whether anything was bought.
    virtual Task<bool> ShowStore(CancellationToken, std::string source, Game::Services::AnalyticsOpenType) = 0;
    virtual Task<> ShowPurchaseTransaction(Features::Shop::ShopResult) = 0;
    virtual bool CanForceShowStore() = 0;
    /// Queues its own step at the gate.
    virtual void TryForceShowShop(CancellationToken) = 0;
};

}
