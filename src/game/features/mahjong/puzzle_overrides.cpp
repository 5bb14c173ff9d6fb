/*
 * Answers the puzzle's requests with the game's own services. Each rule derives from
 * RequestOverride, which registers it under the request type it implements, and the installer at
 * the end puts the rules into the container together with the coin count. Several rules just pass
 * a call on to a service, while the store rules show popups and wait for their outcome. The coin
 * widget rule and the booster shop rule also keep state between calls: a cancellation subscription
 * and an open flag.
 */
#include "game/features/mahjong/puzzle_overrides.h"

#include "core/extensions/container_extensions.h"
#include "core/services/ftue_config_service.h"
#include "core/views/view_service.h"
#include "game/features/mahjong/coin_widget.h"
#include "game/features/mahjong/mahjong_coin_progress.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/shop_view_controller.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/installers/installer_registry.h"
#include "game/popups/booster_store/booster_store_popup.h"
#include "game/popups/coin_payment.h"
#include "game/popups/health_store/health_store_popup.h"
#include "game/screens/core/store_open_rule.h"
#include "puzzle/api/requests.h"

namespace Pelagrin::Game::Features {

using namespace ::Mahjong::API;
using Game::Services::AnalyticsOpenType;

class MahjongBuyRule final : public RequestOverride<IMahjongBuyRequest> {
public:
    Task<bool> TryBuy(int cost, std::string place) override {
        // Checked before the payment, so a cost that is out of reach answers false and takes
        // nothing.
        if (!_payment.CanAfford(cost))
            return FromResult(false);
        _payment.Pay(cost, place);
        return FromResult(true);
    }

private:
    Popups::CoinPayment _payment;
};

class MahjongShopRule final : public RequestOverride<IOpenShopRequest> {
public:
    Task<> OpenShop(CancellationToken token) override {
        const Ref<Shop::ShopViewController> shop = _shopControllerFactory->Create();
        const Shop::ShopResult visit = co_await shop->ShowShop(token, SOURCE, AnalyticsOpenType::ForceOpened, true);
        // A visit without a purchase ends here. After one, the flight of the bought goods is built
        // from the deal and awaited, so the caller resumes when that is done too.
        if (!visit.Purchased)
            co_return;
        const Handle<Shop::IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
        co_await flight->Setup(visit.Deal, 0, true);
    }

private:
    static constexpr const char* SOURCE = "Mahjong_lose";

    Inject<Shop::ShopControllerFactory> _shopControllerFactory;
    Inject<Shop::IShopViewFactory> _shopViewFactory;
};

class MahjongCoinIncomeRule final : public RequestOverride<IMahjongCoinsIncomeRequest> {
public:
    // The answer is the amount that was passed in, not the balance after it.
    int CoinsIncome(int coinCount, const std::string& place) override {
        _coinProgress->AddCoins(coinCount, place);
        return coinCount;
    }

private:
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
};

class MahjongShowCoinsRule final : public RequestOverride<IMahjongShowCoinsRequest> {
public:
    void Create(CancellationToken token) override {
        if (_viewService->IsCreatedOrShown<ISimpleCoinWidgetView>())
            _viewService->HideView<ISimpleCoinWidgetView>();
        // The rule passes itself as the widget's input, so Show, Hide and Dispose below reach the
        // widget's controller as OnShow, OnHide and OnClose.
        _viewService->Show<ISimpleCoinWidgetView>(Ref<IMahjongShowCoinsRequest>(this));
        // An earlier caller's token must not close this widget.
        _closeOnCancel.Dispose();
        // Cancelling the token closes the widget by way of OnClose, so a spending that is still
        // being shown gets its remaining time first.
        _closeOnCancel = token.Register(this, &MahjongShowCoinsRule::Dispose);
    }
    void Show() override { OnShow.Invoke(); }
    void Hide() override { OnHide.Invoke(); }
    // Ends the widget, not the rule: it just raises the event, and Create can be called again
    // afterwards.
    void Dispose() override { OnClose.Invoke(); }

private:
    Inject<IViewService> _viewService;
    Subscription _closeOnCancel;
};

class MahjongBoosterShopRule final : public RequestOverride<IMahjongBuyBoosterRequest> {
public:
    /// After the other overrides, so that the shop it finds is the game's.
    int HookOrder() const override { return 100; }
    void RegisterDependency(IMahjongRegister& dependency) override {
        _openShopRequest = dependency.Resolve<IOpenShopRequest>();
        RequestOverride::RegisterDependency(dependency);
    }

    bool ShopIsOpen() const override { return _shopIsOpen; }
    Task<> ShowStore(BoosterType boosterType, CancellationToken token, Callback<> callback) override {
        // A second call while the popup is up returns without running the callback or opening the
        // shop.
        if (_viewService->IsShown<Popups::IBoosterStorePopupView>())
            co_return;
        _shopIsOpen = true;
        // Clears the flag however the coroutine ends, by an early return or an exception as well.
        // The flag covers the popup and the shop that may follow it.
        const Finally close([this] { _shopIsOpen = false; });

        const auto input = Make<Popups::BoosterStoreInput>(boosterType);
        co_await _viewService->Show<Popups::IBoosterStorePopupView>(input);
        // The popup leaves its answer in the input, which is why the input is held here beyond the
        // Show. The callback runs before the shop opens, not after the visit.
        if (!input->CanShowStore())
            co_return;
        callback();
        co_await _openShopRequest->OpenShop(token);
    }

private:
    Inject<IViewService> _viewService;
    Ref<IOpenShopRequest> _openShopRequest;
    bool _shopIsOpen = false;
};

class MahjongBuyHealthRule final : public RequestOverride<IMahjongBuyHealthRequest> {
public:
    // Shows the popup again and again until its answer is neither ShopAwait nor AdsAwait. With
    // ShopAwait first and Cancel second, the player sees popup, store and popup, and the result is
    // false. After AdsAwait the popup simply comes back, as there is nothing to open here. A final
    // answer other than Cancel gives true.
    Task<bool> Request(std::string place) override {
        using enum Popups::PopupResponse;
        const auto input = Make<Popups::HealthStorePopupInput>();
        input->Price = _ftueConfigService->HealthRefillRewardCost();
        input->NeedHeartAnimation = true;
        do {
            // A popup that is closed from outside gives no answer, and must not repeat its last.
            input->PopupResponse = Cancel;
            co_await _viewService->Show<Popups::IHealthStorePopupView>(input);
            if (input->PopupResponse == ShopAwait)
                co_await _storeOpenRule->ShowStore({}, place, AnalyticsOpenType::SelfOpened);
        } while (input->PopupResponse == ShopAwait || input->PopupResponse == AdsAwait);
        co_return input->PopupResponse != Cancel;
    }

private:
    Inject<IViewService> _viewService;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Screens::Core::StoreOpenRule> _storeOpenRule;
};

class MahjongHealthAvailableRequest final : public RequestOverride<IHealthAvailableRequest> {
public:
    // Goes by the hearts alone; a running free period is reported separately by IsInfinity.
    bool HealthAvailable() const override { return _healthProgress->GetHealthStatus(true).Hearts > 0; }
    // The status tells whether the free period is over, hence the negation: hearts are unlimited
    // while it is not.
    bool IsInfinity() const override { return !_healthProgress->GetHealthStatus(true).OutOfFreePeriod; }

private:
    Inject<ProgressSystem::IHealthProgress> _healthProgress;
};

class MahjongMegaBoosterRule final : public RequestOverride<IMahjongMegaBoosterRequest> {
public:
    // The feature check comes first here and in the methods below, so no controller is asked for
    // while the feature is off.
    bool IsOpen(MegaBoosterType type) override {
        return _service->IsFeatureEnabled() && _service->GetMegaBoosterPartsController(type)->IsOpen();
    }
    bool CanActivate(MegaBoosterType type) override {
        if (!_service->IsFeatureEnabled())
            return false;
        // Version A depends on the charger and version B on the streak. Another value falls out of
        // the switch and answers false.
        switch (_service->GetVersion()) {
        case MegaBoosters::MegaBoosterVersion::A:
            return _service->GetMegaBoosterChargerController(type)->IsActivated();
        case MegaBoosters::MegaBoosterVersion::B:
            return _service->GetMegaBoosterStreakController(type)->CanActivate();
        }
        return false;
    }
    // Reads the value stored in the streak controller and, unlike CanActivate, does not look at
    // the version.
    bool CachedCanActivate(MegaBoosterType type) override {
        return _service->IsFeatureEnabled() && _service->GetMegaBoosterStreakController(type)->CachedCanActive;
    }
    void AddStreakCount(MegaBoosterType type, bool quite) override {
        if (!_service->IsFeatureEnabled())
            return;
        // Cleared before the streak grows, so whatever AddStreak sets off at once already finds
        // the hint marked as not shown.
        _service->GetMegaBoosterTutorialController(type)->SetHintFirstPartOfBoosterWasShown(false);
        _service->GetMegaBoosterStreakController(type)->AddStreak(quite);
    }
    void ResetStreak(MegaBoosterType type, bool quite) override {
        if (_service->IsFeatureEnabled())
            _service->GetMegaBoosterStreakController(type)->ResetStreak(quite);
    }

private:
    Inject<MegaBoosters::IMegaBoosterService> _service;
};

void PuzzleOverridesInstaller::Install(Container& container) {
    InstallService<MahjongBuyRule>(container);
    InstallService<MahjongShopRule>(container);
    InstallService<MahjongCoinIncomeRule>(container);
    InstallService<MahjongShowCoinsRule>(container);
    InstallService<MahjongBoosterShopRule>(container);
    InstallService<MahjongBuyHealthRule>(container);
    InstallService<MahjongHealthAvailableRequest>(container);
    InstallService<MahjongMegaBoosterRule>(container);
    InstallService<MahjongCoinProgress>(container);
}

REGISTER_INSTALLER(PuzzleIntegration, PuzzleOverridesInstaller);

}
