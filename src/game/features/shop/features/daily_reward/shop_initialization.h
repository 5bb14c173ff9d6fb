#pragma once

#include "core/fsm/bootstrap.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "game/features/shop/shop_config.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

/// Right after the shop service has built its product lists: the shop's rules, the daily reward and the chain offer
/// start.
class ShopInitializationService final : public Core::FSM::IBootstrap {
public:
    int Order() const override { return 0; }
    Task<> InitializeAsync() override {
        _shopConfig->Initialize();
        _dailyShopReward->Initialize();
        _chainOffer->Initialize();
        _chainOffer->SaveData();
        _dailyShopReward->SaveData();
        co_return;
    }

private:
    Inject<IShopConfig> _shopConfig;
    Inject<IDailyShopReward> _dailyShopReward;
    Inject<IChainOfferService> _chainOffer;
};

}
