/*
 * Shows the coin balance in a widget and keeps it in step with spending. StartFlow fills in the
 * balance, then ties the widget to the coin progress and to the close, show and hide events of its
 * input. A spending makes the counter visible, rolls it to the new balance and sets an earliest
 * closing time, which a later close request waits out before it hides the view.
 */
#include "game/features/mahjong/coin_widget.h"

#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "game/components/coin_balance/coin_balance_view.h"
#include "game/features/progress_system/currency_progress.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features {

class SimpleCoinWidgetView final : public View<ISimpleCoinWidgetView, Components::CoinBalanceView> {
public:
    void RollCoins(int count, float seconds) override { CoinBalanceView::RollCoins(count, seconds); }
};

class SimpleCoinViewController final : public ViewController<ISimpleCoinWidgetView> {
public:
    Task<> StartFlow() override {
        ShowBalance();
        _coinProgress->OnCoinsSpent.Subscribe(this, &SimpleCoinViewController::ShowSpending);
        _input->OnClose.Subscribe(this, &SimpleCoinViewController::Close);
        _input->OnShow.Subscribe(this, [this] { SetVisibility(true); });
        _input->OnHide.Subscribe(this, [this] { SetVisibility(false); });
        return ShowView();
    }
    Task<> StopFlow() override {
        // A Close still waiting in its delay must not outlive the flow: HideView goes by type, so
        // it could take down a widget shown later.
        _closing.Cancel();
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    void ShowBalance() {
        if (_view)
            _view->UpdateCoins(_coinProgress->GetCoins());
    }
    /// The coins leave the counter in view, even when what they paid for closes at once.
    void ShowSpending() {
        if (!_view)
            return;
        // An earlier OnHide may have made the widget invisible, and the roll would go unseen.
        _view->SetVisibility(true);
        _view->RollCoins(_coinProgress->GetCoins(), RollSeconds);
        _shownUntil = FrameTime::Now(TimeKind::Real) + SpendingSeconds;
    }
    Task<> Close() {
        const double left = _shownUntil - FrameTime::Now(TimeKind::Real);
        // A payment at 10.0 s keeps the widget until 11.1 s, so a close at 10.4 s waits 0.7 s.
        // With no spending yet `_shownUntil` is 0 and there is no wait.
        if (left > 0)
            co_await Delay(static_cast<float>(left), _closing.Restart(), TimeKind::Real);
        co_await _viewService->HideView<ISimpleCoinWidgetView>();
    }
    void SetVisibility(bool visible) {
        if (_view)
            _view->SetVisibility(visible);
    }

    static constexpr float RollSeconds = 0.6f;
    /// From the payment to the earliest close.
    static constexpr double SpendingSeconds = 1.1;

    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<IViewService> _viewService;
    CancellationSource _closing;
    double _shownUntil = 0;
};

REGISTER_TYPE(SimpleCoinWidgetView);
REGISTER_VIEW(ISimpleCoinWidgetView, Widget, SimpleCoinViewController);

}
