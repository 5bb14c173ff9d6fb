#include "game/features/mahjong/coin_widget.h"

#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "game/components/coin_balance/coin_balance_view.h"
#include "game/features/progress_system/currency_progress.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features {

class SimpleCoinWidgetView final : public View<ISimpleCoinWidgetView, Components::CoinBalanceView> {};

class SimpleCoinViewController final : public ViewController<ISimpleCoinWidgetView> {
public:
    Task<> StartFlow() override {
        ShowBalance();
        _coinProgress->OnCoinsSpent.Subscribe(this, &SimpleCoinViewController::ShowBalance);
        _input->OnClose.Subscribe(this, [this] { _viewService->HideView<ISimpleCoinWidgetView>(); });
        _input->OnShow.Subscribe(this, [this] { SetVisibility(true); });
        _input->OnHide.Subscribe(this, [this] { SetVisibility(false); });
        return ShowView();
    }
    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    void ShowBalance() {
        if (_view)
            _view->UpdateCoins(_coinProgress->GetCoins());
    }
    void SetVisibility(bool visible) {
        if (_view)
            _view->SetVisibility(visible);
    }

    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<IViewService> _viewService;
};

REGISTER_TYPE(SimpleCoinWidgetView);
REGISTER_VIEW(ISimpleCoinWidgetView, Widget, SimpleCoinViewController);

}
