#include "game/features/shop/shop_view_factory.h"

#include "core/extensions/container_extensions.h"
#include "core/views/view_holder.h"
#include "game/features/mahjong/complete_reward_view.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

class ShopViewFactory final : public IShopViewFactory {
public:
    Task<Handle<IBoughtResourcesFlight>> MakeShopResourcesFlight() override {
        return MakeView<IBoughtResourcesFlight>(_viewConfig->ShopResourcesFlight, _viewHolder->Gameplay());
    }
    Task<Handle<IHeartFlight>> MakeHealthFlight() override {
        return MakeView<IHeartFlight>(_viewConfig->HealthFlight, _viewHolder->Gameplay());
    }
    Task<Handle<IMahjongCompleteRewardView>> MakeMahjongCompleteReward() override {
        return MakeView<IMahjongCompleteRewardView>(_viewConfig->RewardAnimation, _viewHolder->ViewRoot()->Root);
    }

private:
    template <class T>
    Task<Handle<T>> MakeView(Template view, Handle<Node> parent) {
        co_return view.Instantiate<T>(parent, _container);
    }

    Inject<Container> _container;
    Inject<ShopViewConfig> _viewConfig;
    Inject<IViewHolder> _viewHolder;
};

REGISTER_TYPE(ShopViewConfig);

void ShopViewsInstaller::Install(Container& container) {
    InstallFactory<ShopViewFactory>(container);
}

}
