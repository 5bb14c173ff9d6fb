/*
 * Carries a purchase from the request to the popup that tells its result. PurchaseAttempt reports
 * the attempt to analytics, notes a readable name for the product, awaits the shop service,
 * reports the result and hands it to ShowPurchaseResultView. That method chooses the popup by
 * status and reduces the status to what the caller needs: complete, failed or try again. It can
 * also be called alone with a result obtained elsewhere, as the lost purchase controller does, and
 * then no attempt has filled in _bought.
 */
#include "game/features/shop/purchase_controller.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/services/persistence_service.h"
#include "core/views/view_service.h"
#include "game/features/shop/deal_view_data.h"
#include "game/features/shop/purchase_result_popup.h"
#include "game/features/shop/shop_service.h"
#include "game/popups/no_connection/no_connection_popup.h"
#include "game/services/analytics/analytics_service.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::Shop {

using Services::AnalyticsPurchaseResult;

namespace {

// Analytics has fewer distinctions than the shop: a delayed and a cancelled purchase are both
// reported as OtherReason.
AnalyticsPurchaseResult AnalyticsResultOf(PurchaseStatus status) {
    switch (status) {
    case PurchaseStatus::Successful:
        return AnalyticsPurchaseResult::Successful;
    case PurchaseStatus::Delayed:
        return AnalyticsPurchaseResult::OtherReason;
    case PurchaseStatus::Cancelled:
        return AnalyticsPurchaseResult::OtherReason;
    // Whatever the store's reason, the player's own cancel included.
    case PurchaseStatus::Failed:
        return AnalyticsPurchaseResult::CancelledByPlayer;
    case PurchaseStatus::NoConnection:
        return AnalyticsPurchaseResult::NoConnection;
    }
    // Reached only by a value outside the cases above, since each of them returns.
    throw std::out_of_range("purchaseStatus");
}

}

// Finds a readable name for the success popup. An id that matches nothing gives an empty string.
std::string PurchaseController::NameOf(const std::string& productId) const {
    // A matching deal with an empty title is passed over, so a later deal or list can still supply
    // the name.
    const auto titleOf = [&](const std::vector<Ref<DealViewData>>& deals) -> std::optional<std::string> {
        for (const Ref<DealViewData>& deal : deals)
            if (deal->DealId == productId && !deal->Title.empty())
                return _localization->Localize(deal->Title);
        return std::nullopt;
    };
    // These offers are named by their amount: a value of 10 is filled into the localized text of
    // the given key. StoreDialogRule uses the same two keys for its titles.
    const auto amountOf = [&](const std::vector<Core::Data::OffersBaseData>& deals,
                              const char* key) -> std::optional<std::string> {
        for (const Core::Data::OffersBaseData& deal : deals)
            if (deal.DealId == productId)
                return Format(_localization->Localize(key), deal.Value);
        return std::nullopt;
    };
    // The braced list is built first, so all four lookups run before the first test. The order
    // then decides: a product's title goes before a comeback offer's, and both before an amount.
    for (const std::optional<std::string>& name :
         {titleOf(_shopService->Products()), titleOf(_shopService->ComebackOfferData()),
          amountOf(_shopService->EnergyOfferData(), "ui/shopwindow/12"),
          amountOf(_shopService->TicketSaleData(), "ui/shopwindow/13")})
        if (name)
            return *name;
    return {};
}

// Gives 1 only when this controller tracks discounts and the service says one is applied,
// otherwise 0.
int PurchaseController::WithDiscount() const {
    return _trackDiscount && _shopService->IsDiscountApplied() ? 1 : 0;
}

Task<PurchaseController::AttemptStatus> PurchaseController::PurchaseAttempt(CancellationToken,
                                                                            std::string playerInput) {
    // An empty id stops here, before anything reaches analytics or the shop service.
    if (playerInput.empty()) {
        Log::Shop::Error("You are trying to purchase wrong product. Id: {0}", playerInput);
        co_return AttemptStatus::Failed;
    }
    // Taken once, so that the attempt and its result are reported with the same progress even if
    // the purchase changes it.
    const Services::AnalyticsContext context = _contextAnalytics->GetProgressContext(false, std::nullopt);
    _analyticsService->TrackPurchasingAttempt(playerInput, _openType, _sourceWindow, WithDiscount(), context);
    // Looked up before the purchase is awaited, so the name comes from the deals as they stood at
    // the attempt.
    _bought = NameOf(playerInput);
    const PurchaseResult result = co_await _shopService->PurchaseProduct(playerInput);
    // WithDiscount is asked afresh here, so this event carries the discount state after the
    // purchase, which may differ from the one sent with the attempt.
    _analyticsService->TrackPurchasingResult(playerInput, _openType, AnalyticsResultOf(result.Status), _sourceWindow,
                                             WithDiscount(), context);
    co_return co_await ShowPurchaseResultView(result);
}

Task<PurchaseController::AttemptStatus> PurchaseController::ShowPurchaseResultView(PurchaseResult purchaseResult) {
    switch (purchaseResult.Status) {
    case PurchaseStatus::Successful:
    case PurchaseStatus::Delayed:
        // A delayed purchase gets its own popup but still counts as Complete, so the caller cannot
        // tell it from a successful one by the returned status.
        co_await _viewService->Show<IPurchaseResultPopupView>(Make<PurchaseResultPopupInput>(
            purchaseResult.Status == PurchaseStatus::Successful ? PurchaseResultViewType::Succeeded
                                                                : PurchaseResultViewType::Delayed,
            _bought));
        _persistenceService->SaveProgress(Core::Services::SaveScope::Changes);
        co_return AttemptStatus::Complete;
    case PurchaseStatus::Cancelled:
    case PurchaseStatus::Failed:
        // No product name is passed here, unlike in the popup above. Both statuses return Failed,
        // so only the popup tells them apart.
        co_await _viewService->Show<IPurchaseResultPopupView>(Make<PurchaseResultPopupInput>(
            purchaseResult.Status == PurchaseStatus::Cancelled ? PurchaseResultViewType::Cancelled
                                                               : PurchaseResultViewType::Failed));
        co_return AttemptStatus::Failed;
    case PurchaseStatus::NoConnection: {
        auto input = Make<Popups::NoConnectionPopupViewInput>(false, true);
        co_await _viewService->Show<Popups::INoConnectionPopupView>(input);
        // The popup records the player's choice in the shared input. This is the only branch that
        // can return TryAgain, and the repeat itself is left to the caller.
        co_return input->IsPressedApply ? AttemptStatus::TryAgain : AttemptStatus::Failed;
    }
    }
    // Each case above returns, so only a status outside the enumeration gets here. It is logged
    // and counted as a failure, where AnalyticsResultOf would throw.
    Log::Shop::Error("Can't handle purchase result status: {0}", purchaseResult.Status);
    co_return AttemptStatus::Failed;
}

}
