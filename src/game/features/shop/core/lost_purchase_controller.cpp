/*
 * Holds two rules driven by events. The first answers the main screen's opening by walking the
 * stored purchase ids one at a time, awaiting for each the grant, the result popup and the flight
 * of its rewards before the next begins. Its _isGiving flag keeps a second run from starting, and
 * _hasGoneOn, set by the two button signals, ends a run between purchases. The second rule turns
 * the store's request for confirmation into a dialog, with a title and picture looked up in the
 * shop's data, and sends the player's answer back to the store.
 */
#include "game/features/shop/core/lost_purchase_controller.h"

#include "core/data/remote/offers_config.h"
#include "core/data/remote/shop_config.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "game/features/shop/deal_view_data.h"
#include "game/features/shop/purchase_result_popup.h"
#include "game/features/shop/shop_transaction.h"
#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/story/story_screen.h"
#include "runtime/format.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

using Screens::Main::MainScreenSignals::ShowScreen;
namespace GoMahjongButtonSignals = Screens::Components::GoMahjongButtonSignals;
namespace GoStoryButtonSignals = Screens::GoStoryButtonSignals;

namespace {

constexpr const char* EnergyTitle = "ui/shopwindow/12";
constexpr const char* TicketsTitle = "ui/shopwindow/13";
constexpr const char* ChainStepTitle = "ui/chainoffer/01";
constexpr const char* EnergyPicture = "ui/icons/energy";
constexpr const char* TicketsPicture = "ui/icons/ticket";
constexpr const char* ChainStepPicture = "shop/offers/chest_purple";

}

LostPurchaseController::LostPurchaseController() {
    _signalBus->Subscribe<ShowScreen>(this, &LostPurchaseController::TryGiveLostPurchase);
    // The button handlers only set a flag. GiveAll reads it between purchases, so a press does not
    // interrupt a popup or a flight that is already under way.
    _signalBus->Subscribe<GoMahjongButtonSignals::Clicked>(this, [this] { _hasGoneOn = true; });
    _signalBus->Subscribe<GoStoryButtonSignals::Clicked>(this, [this] { _hasGoneOn = true; });
}

// Mirrors the constructor: a new subscription there needs its Unsubscribe here, because the
// handlers use this object.
void LostPurchaseController::Dispose() {
    _signalBus->Unsubscribe<ShowScreen>(this);
    _signalBus->Unsubscribe<GoMahjongButtonSignals::Clicked>(this);
    _signalBus->Unsubscribe<GoStoryButtonSignals::Clicked>(this);
}

void LostPurchaseController::TryGiveLostPurchase(const ShowScreen& showScreenState) {
    if (!showScreenState.IsShown || _isGiving || _shopService->PurchaseProductIds().empty() ||
        !_stateMachine->IsCurrentStateGame())
        return;
    // Not awaited, since a signal handler returns nothing. Code that must know when the grants are
    // over awaits GiveWaiting instead.
    GiveAll();
}

Task<bool> LostPurchaseController::GiveWaiting() {
    if (_isGiving || _shopService->PurchaseProductIds().empty() || !_stateMachine->IsCurrentStateGame())
        co_return false;
    co_await GiveAll();
    co_return true;
}

bool LostPurchaseController::IsMainScreenLive() const {
    return !_hasGoneOn && _stateMachine->IsCurrentStateGame();
}

Task<> LostPurchaseController::GiveAll() {
    _isGiving = true;
    // A press left over from an earlier visit to the main screen must not stop this run.
    _hasGoneOn = false;
    // Runs on each way out, the early return below included. If the flag stayed set, later
    // openings would be turned away.
    Finally done([this] { _isGiving = false; });
    // The first purchase skips the check below, as both callers have just tested the state and the
    // flag was reset above. With purchases A, B and C and Play pressed during A's popup, A still
    // gets its flight, then B is logged and the run ends, leaving B and C for later.
    bool isFirst = true;
    for (const std::string& id : _shopService->PurchaseProductIds()) {
        // Each popup belongs on the main screen: once the player has gone on into a level or the story from between
        // two of them, or the game has left the screen, the rest wait for its next opening. The screen's own steps
        // (the level's rewards, the daily reward, a compensation), which hold its taps while they run, are no reason
        // to wait: the player is still there.
        if (!std::exchange(isFirst, false) && !IsMainScreenLive()) {
            Log::Shop::Info("The main screen was left: the purchase of {0} is granted at its next opening", id);
            co_return;
        }
        Ref<DealViewData> deal = co_await PurchaseAttempt(id);
        // Without a deal there is nothing to fly, and the loop simply goes on to the next id.
        if (deal)
            co_await ResourceFly(deal);
    }
}

Task<Ref<DealViewData>> LostPurchaseController::PurchaseAttempt(std::string playerInput) {
    const bool needDiscount = _shopConfig->IsDiscountAvailable();
    const LostPurchaseGrant grant = co_await _shopService->LostPurchaseProduct(playerInput, needDiscount);
    // A purchase of no known product shows nothing, and waits for a configuration that knows it.
    if (grant.Result.Status == PurchaseStatus::Failed && !grant.Deal) {
        Log::Shop::Info("The purchase of {0} is not granted now: {1}", playerInput, grant.Result.Details);
        co_return nullptr;
    }
    // An available discount is not spent by being offered: it is marked only when the service
    // reports that this grant used it.
    if (grant.UsedDiscount)
        _shopConfig->MarkDiscountUsed();
    // Made only to show the result popup. Its own PurchaseAttempt is not called, as that would ask
    // the shop service for a new purchase.
    Ref<PurchaseController> controller =
        _purchaseFactory->Create(Services::AnalyticsOpenType::ForceOpened, "MainScreen", true);
    co_await controller->ShowPurchaseResultView(grant.Result);
    controller->Dispose();
    co_return grant.Deal;
}

Task<> LostPurchaseController::ResourceFly(Ref<DealViewData> dealViewData) {
    // Stays 0 for a deal without coins. A deal of 500 coins and 3 tickets passes 500 here, and the
    // tickets reach the flight through the deal itself.
    int coins = 0;
    for (const Core::Data::RewardViewData& reward : dealViewData->Rewards) {
        if (reward.Amount > 0 && reward.Id == Core::ResourceSystem::ResourceType::Coins)
            coins = reward.Amount;
    }
    // The grant came before this, so an empty handle costs the player only the animation.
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
    // Ask takes the product by value, so its coroutine does not depend on the event's reference
    // after this handler returns.
    Ask(product);
}

// The first match wins, in this order: shop products, comeback offers, energy, tickets, chain
// steps. An id found in none of them keeps the store's own title and gets no picture.
StoreDialogRule::ShownProduct StoreDialogRule::ShownAs(const Platform::StoreProduct& product) const {
    const std::string& id = product.Id;
    for (const Ref<DealViewData>& deal : _shopService->Products()) {
        if (deal->DealId == id)
            return {deal->Title.empty() ? product.Title : _localization->Localize(deal->Title), deal->ImageId};
    }
    for (const Core::Data::ActualInAppConfig& deal : _shopConfig->ComebackOfferConfig().InApps) {
        if (deal.Id == id)
            return {_localization->Localize(deal.LocalizationKey), deal.ImageId};
    }
    // Gives the amount sold under this id, or nothing when the id is not in the list. The tests
    // below ask whether the id was found, so an amount of 0 would still count as a match.
    const auto sold = [&](const std::vector<Core::Data::OffersBaseData>& deals) {
        const auto deal = std::ranges::find(deals, id, &Core::Data::OffersBaseData::DealId);
        return deal == deals.end() ? std::nullopt : std::optional(deal->Value);
    };
    // An energy deal with a value of 5 is shown as the energy text with 5 filled in.
    if (const std::optional<int> energy = sold(_shopConfig->EnergyOfferConfig().EnergyOfferData))
        return {Format(_localization->Localize(EnergyTitle), *energy), EnergyPicture};
    if (const std::optional<int> tickets = sold(_shopConfig->TicketsSaleConfig().TicketSaleData))
        return {Format(_localization->Localize(TicketsTitle), *tickets), TicketsPicture};
    const auto& steps = _shopConfig->ChainOfferConfig().Rewards.offers;
    if (std::ranges::find(steps, id, &Core::Data::ChainOfferConfigData::productId) != steps.end())
        return {_localization->Localize(ChainStepTitle), ChainStepPicture};
    return {product.Title, {}};
}

Task<> StoreDialogRule::Ask(Platform::StoreProduct product) {
    ShownProduct shown = ShownAs(product);
    auto input = Make<StoreDialogInput>(std::move(shown.Title), product.PriceText, std::move(shown.Picture));
    // Declared before the guard that refers to it: locals are destroyed in reverse order, so the
    // flag is still there when the guard runs.
    bool answered = false;
    // A game that starts over while the dialog is up cancels the purchase, so that the store is free again.
    Finally unanswered([this, &answered] {
        if (!answered)
            _store->AnswerConfirmation(false);
    });
    co_await _viewService->Show<IStoreDialogView>(input);
    // Set before the answer goes out, so that the guard stays silent and the store is not answered
    // a second time with a refusal.
    answered = true;
    // The dialog leaves the player's choice in the shared input, which is read once Show has
    // completed.
    _store->AnswerConfirmation(input->Bought);
}

}
