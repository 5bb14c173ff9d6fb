/*
 * Builds the shop's views from the templates of one configuration object, and flies paid resources
 * to the status bar. Each Make method picks a template and a parent layer and passes both to
 * MakeView, which instantiates the template there. One installer loads the configuration from its
 * asset path, the other puts the factory into the container, and the factory receives the
 * configuration by injection.
 */
#include "game/features/shop/shop_view_factory.h"

#include "core/extensions/container_extensions.h"
#include "core/views/view_holder.h"
#include "core/views/view_model.h"
#include "engine/assets/assets.h"
#include "game/features/mahjong/complete_reward_view.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "game/features/shop/features/no_ads/no_ads_offer.h"
#include "game/features/shop/features/starter_pack/starter_pack.h"
#include "game/features/shop/shop_view.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/status_bar/status_bar_counters.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

class ShopViewFactory final : public IShopViewFactory {
public:
    Task<Handle<IBoughtResourcesFlight>> MakeShopResourcesFlight() override {
        return MakeView<IBoughtResourcesFlight>(_viewConfig->ShopResourcesFlight, _viewHolder->Gameplay());
    }
    Task<> FlyToStatusBar(std::vector<Core::ResourceSystem::ResourceCase> rewards) override {
        const auto bar = _viewModel->GetView<Screens::Components::IStatusBarWidgetView>();
        if (!bar || rewards.empty())
            co_return;
        // A bar that isn't fully shown gets no flight; its coin counter is set straight to the
        // balance. The rewards must therefore be in the balance before this call, or the counter
        // would show the old count.
        if (bar->ViewState() != Core::ViewSystem::ViewState::Shown) {
            bar->CoinView()->UpdateCounter(_coins->GetCoins());
            co_return;
        }
        // The flight may come back as an empty handle, and then nothing flies. The balance isn't
        // touched here, so no reward depends on the animation.
        if (const Handle<IBoughtResourcesFlight> flight = co_await MakeShopResourcesFlight())
            co_await flight->Setup(std::move(rewards), 0, false);
    }
    Task<Handle<IHeartFlight>> MakeHealthFlight() override {
        return MakeView<IHeartFlight>(_viewConfig->HealthFlight, _viewHolder->Gameplay());
    }
    Task<Handle<IMahjongCompleteRewardView>> MakeMahjongCompleteReward() override {
        return MakeView<IMahjongCompleteRewardView>(_viewConfig->RewardAnimation, _viewHolder->ViewRoot()->Root);
    }
    Task<Handle<INoAdsOfferView>> MakeNoAdsOffer() override {
        // In the popups' layer, so that the purchase's own popups come over it.
        return MakeView<INoAdsOfferView>(_viewConfig->NoAdsOffer, _viewHolder->Popups());
    }
    Task<Handle<IShopView>> MakeShopView() override {
        // Among the popups, so that the purchase's own popups come over it.
        return MakeView<IShopView>(_viewConfig->ShopScreen, _viewHolder->Popups());
    }

    Task<Handle<IStarterPackView>> MakeStarterPackView() override {
        return MakeView<IStarterPackView>(_viewConfig->StarterPack, _viewHolder->Popups());
    }

    Task<Handle<IChainOfferView>> MakeChainOfferView() override {
        return MakeView<IChainOfferView>(_viewConfig->ChainOfferPopup, _viewHolder->Popups());
    }

private:
    template <class T>
    Task<Handle<T>> MakeView(Template view, Handle<Node> parent) {
        // An empty template is an ordinary case, not an error. It yields an empty handle, so a
        // caller has to test the result before using it, as FlyToStatusBar does.
        if (!view)
            co_return Handle<T>();
        co_return view.Instantiate<T>(parent, _container);
    }

    Inject<Container> _container;
    Inject<ShopViewConfig> _viewConfig;
    Inject<IViewHolder> _viewHolder;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<ProgressSystem::ICoinProgress> _coins;
};

REGISTER_TYPE(ShopViewConfig);

void ShopViewsInstaller::Install(Container& container) {
    InstallFactory<ShopViewFactory>(container);
}

namespace {

struct ShopViewConfigInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig(ShopViewConfig::AssetPath));
    }
};

}

REGISTER_INSTALLER(Registries, ShopViewConfigInstaller);
REGISTER_INSTALLER(Features, ShopViewsInstaller);

}
