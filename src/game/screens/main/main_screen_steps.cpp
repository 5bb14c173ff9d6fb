#include "core/services/ftue_config_service.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/health_store_offer.h"
#include "game/screens/core/store_open_rule.h"
#include "game/screens/main/main_screen_sequence.h"
#include "game/screens/main/main_screen_signals.h"
#include "puzzle/api/session.h"
#include "runtime/signal_bus.h"

/// The main screen's own steps: how much of it can be touched, and the hearts it offers after a lost level.
namespace Pelagrin::Game::Screens::Main {
namespace {

using Popups::PopupResponse;

void SetInteractable(SignalBus& signals, bool interactable) {
    signals.Fire(MainScreenSignals::ChangeInteractableState{interactable});
}

/// After the level's rewards, the whole screen waits for the popups; unless the player cut the rewards short, when
/// everything they would have changed is brought up to date at once and the screen stays on.
class LockOrCatchUpStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        if (_catchUps.empty())
            _catchUps = CatchUpsAfterSkip::MakeAll(*this);
        Schedule({}, [this, run] { return LockOrCatchUp(run); });
    }

private:
    Task<> LockOrCatchUp(const MainScreenRun& run) {
        if (!run.BlockWholeScreen)
            SetInteractable(*_signalBus, false);
        if (run.Token.IsCancelled())
            for (const auto& catchUp : _catchUps)
                catchUp->CatchUp(run);
        return {};
    }

    Inject<SignalBus> _signalBus;
    std::vector<Ref<ICatchUpAfterSkip>> _catchUps;
};
REGISTER_STEP_AFTER_LEVEL(LockOrCatchUp, LockOrCatchUpStep);

class ScreenOnCatchUp final : public ICatchUpAfterSkip {
public:
    void CatchUp(const MainScreenRun&) override { SetInteractable(*_signalBus, true); }

private:
    Inject<SignalBus> _signalBus;
};
REGISTER_CATCH_UP_AFTER_SKIP(ScreenOn, ScreenOnCatchUp);

class CountersCatchUp final : public ICatchUpAfterSkip {
public:
    void CatchUp(const MainScreenRun&) override {
        if (auto statusBar = _viewModel->GetView<Components::IStatusBarWidgetView>()) {
            statusBar->CoinView()->UpdateCounter(_coinProgress->GetCoins());
            statusBar->EnergyView()->UpdateCounter(_energyProgress->GetEnergy());
        }
    }

private:
    Inject<ViewModel> _viewModel;
    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;
    Inject<Features::ProgressSystem::IEnergyProgress> _energyProgress;
};
REGISTER_CATCH_UP_AFTER_SKIP(Counters, CountersCatchUp);

class ScreenOnStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun&) override {
        Schedule({}, [this] { return ScreenOn(); });
    }

private:
    Task<> ScreenOn() {
        SetInteractable(*_signalBus, true);
        return {};
    }

    Inject<SignalBus> _signalBus;
};
REGISTER_STEP_AFTER_LEVEL(ScreenOn, ScreenOnStep);

/// Only after a lost or left level that took the last heart, unless the level offered hearts already as the player
/// asked to try again; decided as the steps are queued.
class HeartsPopupStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun&) override {
        if (_mahjongModel->SessionResults.empty())
            return;
        using ::Mahjong::API::SessionResultType;
        const Ref<::Mahjong::API::SessionResult>& last = _mahjongModel->SessionResults.back();
        const bool costAHeart =
            last->ResultType == SessionResultType::Failed || last->ResultType == SessionResultType::Exit;
        if (_healthProgress->GetHealthStatus(true).Hearts < 1 && costAHeart && !last->WasOfferedHearts)
            Schedule({}, [this] { return ShowHealthRestorePopup(); });
    }

private:
    Task<> ShowHealthRestorePopup() {
        PopupResponse response;
        do {
            response = co_await Core::OfferHealthStore(_viewService, _ftueConfigService->HealthRefillRewardCost());
            if (response == PopupResponse::ShopAwait)
                co_await _storeOpenRule->ShowStore({}, "MainScreen", Services::AnalyticsOpenType::SelfOpened);
        } while (response == PopupResponse::ShopAwait || response == PopupResponse::AdsAwait);
    }

    Inject<::Mahjong::API::MahjongModel> _mahjongModel;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<IViewService> _viewService;
    Inject<::Pelagrin::Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Core::StoreOpenRule> _storeOpenRule;
};
REGISTER_STEP_AFTER_LEVEL(HeartsPopup, HeartsPopupStep);

}
}
