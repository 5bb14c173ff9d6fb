#pragma once

#include "game/screens/core/store_open_rule.h"

namespace Pelagrin::Game::Screens::Core {

/// There is no store to open yet: it closes at once, with nothing bought.
class PendingStoreOpenRule final : public StoreOpenRule {
public:
    Task<bool> ShowStore(CancellationToken, std::string, Game::Services::AnalyticsOpenType) override {
        return FromResult(false);
    }
    Task<> ShowPurchaseTransaction(Features::Shop::ShopResult) override { return {}; }
    bool CanForceShowStore() override { return false; }
    void TryForceShowShop(CancellationToken) override {}
};

}
