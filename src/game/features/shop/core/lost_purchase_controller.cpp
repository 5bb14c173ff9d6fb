#include "game/features/shop/core/lost_purchase_controller.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "game/features/shop/purchase_result_popup.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

using Screens::Main::MainScreenSignals::ShowScreen;

LostPurchaseController::LostPurchaseController() {
    _signalBus->Subscribe<ShowScreen>(this, &LostPurchaseController::TryGiveLostPurchase);
}

void LostPurchaseController::Dispose() {
    _signalBus->Unsubscribe<ShowScreen>(this);
}

void LostPurchaseController::TryGiveLostPurchase(const ShowScreen& showScreenState) {
    if (!showScreenState.IsShown || _isGiving || _shopService->PurchaseProductIds().empty())
        return;
    GiveAll();
}

Task<> LostPurchaseController::GiveAll() {
    _isGiving = true;
    Finally done([this] { _isGiving = false; });
    for (const std::string& id : _shopService->PurchaseProductIds()) {
        Ref<DealViewData> deal = co_await PurchaseAttempt(id);
        if (deal)
            co_await ResourceFly(deal);
    }
}

Task<Ref<DealViewData>> LostPurchaseController::PurchaseAttempt(std::string playerInput) {
    const bool needDiscount = _shopConfig->IsDiscountAvailable();
    const LostPurchaseGrant grant = co_await _shopService->LostPurchaseProduct(playerInput, needDiscount);
    // A purchase of no known product shows nothing, and waits for a configuration that knows it.
    if (grant.Result.Status == PurchaseStatus::Failed && !grant.Deal) {
        Log::Shop::Info("The purchase of {0} waits: {1}", playerInput, grant.Result.Details);
        co_return nullptr;
    }
    if (needDiscount)
        _shopConfig->MarkDiscountUsed();
    Ref<PurchaseController> controller =
        _purchaseFactory->Create(Services::AnalyticsOpenType::ForceOpened, "MainScreen", true);
    co_await controller->ShowPurchaseResultView(grant.Result);
    controller->Dispose();
    co_return grant.Deal;
}

Task<> LostPurchaseController::ResourceFly(Ref<DealViewData> dealViewData) {
    int coins = 0;
    for (const Core::Data::RewardViewData& reward : dealViewData->Rewards) {
        if (reward.Amount > 0 && reward.Id == Core::ResourceSystem::ResourceType::Coins)
            coins = reward.Amount;
    }
    Handle<IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
    if (flight)
        co_await flight->Setup(dealViewData, coins, false);
}

StoreDialogRule::StoreDialogRule() {
    _store->OnConfirmationWanted.Subscribe(this, &StoreDialogRule::OnConfirmationWanted);
}

void StoreDialogRule::Dispose() {
    _store->OnConfirmationWanted.Unsubscribe(this);
}

void StoreDialogRule::OnConfirmationWanted(const Platform::StoreProduct& product) {
    Ask(product);
}

Task<> StoreDialogRule::Ask(Platform::StoreProduct product) {
    std::string title = product.Title;
    for (const Ref<DealViewData>& deal : _shopService->Products()) {
        if (deal->DealId == product.Id && !deal->Title.empty())
            title = _localization->Localize(deal->Title);
    }
    auto input = Make<StoreDialogInput>(title, product.PriceText);
    bool answered = false;
    // A game that starts over while the dialog is up cancels the purchase, so that the store is free again.
    Finally unanswered([this, &answered] {
        if (!answered)
            _store->AnswerConfirmation(false);
    });
    co_await _viewService->Show<IStoreDialogView>(input);
    answered = true;
    _store->AnswerConfirmation(input->Bought);
}

}
