#pragma once

#include "engine/scene/template.h"
#include "game/features/shop/resource_flights.h"

namespace Pelagrin::Game::Features {
class IMahjongCompleteRewardView;
}

namespace Pelagrin::Game::Features::Shop {

class IShopView;
class INoAdsOfferView;
class IStarterPackView;
class IChainOfferView;

/// The templates of the shop's views. Those of the shop screen and of some offers stay empty until they come.
class ShopViewConfig final : public Object {
public:
    static constexpr const char* AssetPath = "shop/shop_views";

    Template StarterPack;
    Template ChainOfferPopup;
    Template NoAdsOffer;
    Template DailyReward;
    Template RewardAnimation;
    Template ShopScreen;
    Template ShopResourcesFlight;
    Template HealthFlight;

    FIELDS(StarterPack, ChainOfferPopup, NoAdsOffer, DailyReward, RewardAnimation, ShopScreen, ShopResourcesFlight,
           HealthFlight);
};

/// Every Make call makes a new view, which belongs to the caller.
class IShopViewFactory : public virtual Object {
public:
    virtual Task<Handle<IBoughtResourcesFlight>> MakeShopResourcesFlight() = 0;
    /// Flies what a reward paid to the status bar, whose counters count up as it lands. A bar out of sight takes the
    /// coin balance at once, so that it shows the whole count when it comes back; with no bar, nothing flies.
    virtual Task<> FlyToStatusBar(std::vector<Core::ResourceSystem::ResourceCase> rewards) = 0;
    virtual Task<Handle<IHeartFlight>> MakeHealthFlight() = 0;
    virtual Task<Handle<IMahjongCompleteRewardView>> MakeMahjongCompleteReward() = 0;
    /// None while the configuration names no template.
    virtual Task<Handle<INoAdsOfferView>> MakeNoAdsOffer() = 0;
    virtual Task<Handle<IShopView>> MakeShopView() = 0;
    virtual Task<Handle<IStarterPackView>> MakeStarterPackView() = 0;
    virtual Task<Handle<IChainOfferView>> MakeChainOfferView() = 0;
};

struct ShopViewsInstaller {
    static void Install(Container& container);
};

}
