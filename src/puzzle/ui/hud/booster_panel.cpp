/*
 * Connects the booster buttons and the extra-slot button to the player's stock, the store and
 * rewarded ads. The constructor sets each button's state, subscribes to taps and fills the
 * counters; from then on taps run through TryActivate, and stock changes come back through
 * UpdateCounters. The extra slot follows its own path: it is offered if the conditions hold at
 * set-up, exchanged for a watched ad, then hidden.
 */
#include "puzzle/ui/hud/booster_panel.h"

#include "core/services/ads_service.h"
#include "engine/scene/template.h"
#include "puzzle/api/actions.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/register.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/api/requests.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/configs/version_config.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/game/extra_slot_actions.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(BoosterPanelView);

namespace {

constexpr const char* ACTIVATION_PLACE = "use_button";
constexpr const char* ADS_PLACE = "ad_rewarded_mahjong_slot";
constexpr int HINT_CHIPS_COUNT = 1;
/// It brings an extra slot of its own.
constexpr MegaBoosterType MEGA_BOOSTER = MegaBoosterType::Totem;

// For an unlock level of 5, level 4 gives Locked, 5 gives Tutorial and 6 gives Opened.
BoosterState StateAt(int level, int unlockLevel) {
    if (level == unlockLevel)
        return BoosterState::Tutorial;
    return level > unlockLevel ? BoosterState::Opened : BoosterState::Locked;
}

}

Handle<IBoosterButton> IBoosterPanelView::FindButton(BoosterType type) const {
    for (const Handle<IBoosterButton>& button : Buttons()) {
        if (button->BoosterType() == type)
            return button;
    }
    return nullptr;
}

// The slot button is read through _panelView because the argument has been moved from by then. A
// LevelID of 4 becomes level 5, the numbering that the unlock levels and StartLevel are compared
// with.
BoosterPanelController::BoosterPanelController(Handle<IBoosterPanelView> view)
    : _panelView(std::move(view)), _adsButton(_panelView->SlotButton()),
      _levelNumber(_sequences->GetProgressObject(SequenceBranch::Main)->LevelID() + 1) {
    _panelView->OnDispose.Subscribe(this, &BoosterPanelController::Dispose);
    SetUpBoosters();
    SetUpAdsSlot();
    UpdateCounters();
}

void BoosterPanelController::Dispose() {
    EndSubscriptions();
}

void BoosterPanelController::SetUpBoosters() {
    _boosterProgress->OnBoosterCountChanged.Subscribe(this, &BoosterPanelController::UpdateCounters);
    const Ref<Configs::BoosterOpenConfig> unlockLevels = _configProvider->Get()->BoosterOpenConfig;
    for (const Handle<IBoosterButton>& button : _panelView->Buttons()) {
        button->OnActivate.Subscribe(this, &BoosterPanelController::TryActivate);
        button->UpdateState(StateAt(_levelNumber, unlockLevels->Get(button->BoosterType())));
    }
}

void BoosterPanelController::SetUpAdsSlot() {
    // Decided once, at construction: if no ad is available at that moment, this controller does
    // not offer the slot later.
    const bool offered = CanOfferAdsSlot();
    _adsButton->SetActive(offered);
    if (offered)
        ListenToAdsSlot();
}

bool BoosterPanelController::CanOfferAdsSlot() const {
    const MahjongAdsSlotConfig config = _configService->AdsSlot();
    if (!config.IsFeatureEnabled || _levelNumber < config.StartLevel || !_adsService->IsRewardedAvailable(ADS_PLACE))
        return false;
    const Ref<IMahjongMegaBoosterRequest> megaBooster = _responseProvider->Get<IMahjongMegaBoosterRequest>();
    // Either answer is enough to withdraw the offer, since the mega booster would supply a slot
    // itself.
    return !megaBooster->CachedCanActivate(MEGA_BOOSTER) && !megaBooster->CanActivate(MEGA_BOOSTER);
}

// These two subscriptions go together: ActivateAdsSlot drops both for the length of an ad and
// calls this again if it was not watched to the end.
void BoosterPanelController::ListenToAdsSlot() {
    _adsButton->OnClick.Subscribe(this, &BoosterPanelController::ActivateAdsSlot);
    _chipCollector->OnChipsChanged.Subscribe(this, &BoosterPanelController::TryAdsHint);
}

void BoosterPanelController::UpdateCounters() {
    for (const Handle<IBoosterButton>& button : _panelView->Buttons())
        button->UpdateCounter(_boosterProgress->GetBoostersCount(button->BoosterType()).Count);
}

void BoosterPanelController::TryActivate(const Handle<IBoosterButton>& button) {
    const BoosterState state = button->State();
    const BoosterType type = button->BoosterType();
    if (_busy || state == BoosterState::Locked)
        return;
    // The stock is checked before the state, so even the free use in Tutorial needs at least one
    // booster in stock.
    if (_boosterProgress->GetBoostersCount(type).Count < 1)
        OpenStore(type);
    else if (!_boosterManager->TryActivate(type))
        button->PlayRefusal();
    else if (state == BoosterState::Opened)
        _boosterProgress->RemoveBoosterCount(type, 1, ACTIVATION_PLACE);
}

Task<> BoosterPanelController::OpenStore(BoosterType type) {
    OnShopOpen.Invoke(true);
    _busy = true;
    const Ref<IMahjongBuyBoosterRequest> store = _responseProvider->Get<IMahjongBuyBoosterRequest>();
    const Ref<IMahjongShowCoinsRequest> coins = _responseProvider->Get<IMahjongShowCoinsRequest>();
    // Runs however the coroutine ends, by return or by exception, so listeners hear that the shop
    // closed and taps work again. It uses coins by reference and so must be declared after it, to
    // be destroyed first.
    const Finally close([&] {
        coins->Dispose();
        OnShopOpen.Invoke(false);
        _busy = false;
    });
    coins->Create({});
    coins->Show();
    // The callback captures coins by value, so it does not depend on this coroutine's local
    // variable.
    co_await store->ShowStore(type, {}, {this, [coins] { coins->Hide(); }});
}

Task<> BoosterPanelController::ActivateAdsSlot() {
    // Unsubscribing before the wait keeps a second tap from starting another ad, and a chip change
    // from playing the hint meanwhile.
    _adsButton->OnClick.Unsubscribe(this);
    _chipCollector->OnChipsChanged.Unsubscribe(this);
    const bool watched = co_await _adsService->ShowRewarded(ADS_PLACE);
    // The button can be destroyed while the ad is on screen; then there is nothing to update and
    // no action is passed.
    if (!_adsButton)
        co_return;
    if (!watched) {
        ListenToAdsSlot();
        co_return;
    }
    _adsButton->SetActive(false);
    _actionService->Pass<Game::AdsSlotAction>();
}

void BoosterPanelController::TryAdsHint(int freeSlots) {
    // The flag is touched only when exactly one slot is free, because the left side is tested
    // first. Free slots of 3, 1, 2, 1 play the hint at the first 1 and not again.
    if (freeSlots == HINT_CHIPS_COUNT && !std::exchange(_hintPlayed, true))
        _adsButton->PlayHint();
}

}
