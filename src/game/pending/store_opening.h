#pragma once

#include "game/pending/shop.h"
#include "game/screens/core/core_names.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Screens::Core {

/// There is no store to open yet: it closes at once, with nothing bought.
class StoreOpenRule : public virtual Object {
public:
    /// Answers whether anything was bought.
    virtual Task<bool> ShowStore(CancellationToken, std::string source, Game::Services::AnalyticsOpenType) {
        return FromResult(false);
    }
    virtual Task<> ShowPurchaseTransaction(Features::Shop::ShopResult) { return {}; }
    virtual bool CanForceShowStore() { return false; }
    /// Will queue its own step at the gate.
    virtual void TryForceShowShop(CancellationToken) {}
};

}
