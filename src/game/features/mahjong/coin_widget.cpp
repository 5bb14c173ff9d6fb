#include "game/features/mahjong/coin_widget.h"

#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/screens/components/status_bar/counter_bounce.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features {

class SimpleCoinWidgetView final : public View<ISimpleCoinWidgetView> {
public:
    Handle<Node> GetIconObject() const override { return _icon; }
    void UpdateCoins(int count) override { _coins->SetText(std::to_string(count)); }
    void SetVisibility(bool visible) override { GetNode().SetActive(visible); }
    void ImpactEffect() override {
        _vibration->VibrateLight();
        Screens::Components::Bounce(*_barPhoto);
    }

private:
    void WhenShown() override { SetVisibility(true); }
    Task<> PlayHide(CancellationToken) override {
        SetVisibility(false);
        return {};
    }

    Handle<Text> _coins;
    Handle<Node> _icon;
    Handle<Node> _barPhoto;
    Inject<Core::Vibration::IVibrate> _vibration;

    FIELDS(_coins, _icon, _barPhoto);
};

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
