/*
 * Offers a shuffle in a bubble when the player has been idle. The first tile removed or booster
 * ended starts one endless loop: wait for idleness, show a bubble until it is pressed or expires,
 * then cool down. A press uses the free trial or shows an advertisement, and a reward asks the
 * booster manager to make the shuffle this turn's move. The loop ends at the limit of uses or when
 * Dispose cancels its waits.
 */
#include "puzzle/bubble_ads/bubble_ads_controller.h"

#include "core/services/ads_service.h"
#include "engine/input/input.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/register.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/game/slots.h"
#include "puzzle/tutorial/tutorial_scopes.h"
#include "puzzle/ui/popups/exit_popup.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/game_clock.h"
#include "runtime/loop.h"

namespace Mahjong::BubbleAds {

using UI::BubbleAdsState;

BubbleAdsController::BubbleAdsController() {
    // Any press or key restarts the idle period, even one that does nothing in the game.
    const auto noteActivity = [this] { _lastActivityTime = GameClock::Now(); };
    Input::OnPointerDown().Subscribe(this, noteActivity);
    Input::OnKeyDown().Subscribe(this, noteActivity);
}

void BubbleAdsController::Dispose() {
    EndSubscriptions();
    // The waits of the loop hold this source's token, so cancelling it stops them.
    _cts.Cancel();
}

void BubbleAdsController::NoticeFirstActivity() {
    // The exchange lets only the first call start the loop; a second loop would show bubbles side
    // by side.
    if (!std::exchange(_wasAnyActivity, true))
        OfferBubbles();
}

Task<> BubbleAdsController::OfferBubbles() {
    // The cooldown starts when a bubble is over, and the idle wait starts anew after it.
    while (co_await ShowBubbleAd(co_await NonActivityTimer()))
        co_await WaitUntilTime(GameClock::Now().AddSeconds(CooldownSeconds()));
}

Task<DateTime> BubbleAdsController::NonActivityTimer() {
    _lastActivityTime = GameClock::Now();
    // Computed afresh on each check, because input moves the last activity time during the wait.
    const auto idleAt = [this] { return _lastActivityTime.AddSeconds(_config.NonUserActivityDurationPerSeconds); };
    co_await WaitUntil([&] { return GameClock::Now() > idleAt() && !IsPlayerInPopup(); }, _cts.Token());
    // Gives the moment idleness was reached, not the moment the wait ended. With a duration of 10
    // s and the last input at 12:00:00 it is 12:00:10, even if an open popup held the wait longer.
    co_return idleAt();
}

Task<bool> BubbleAdsController::ShowBubbleAd(DateTime startTime) {
    // Counted from the idle moment, so time spent waiting for a popup shortens the bubble's life.
    const DateTime expiry = startTime.AddSeconds(_config.RiseUpDurationTimePerSeconds);
    const Handle<UI::IBubbleAdsButtonView> view = _uiManager->Create<UI::IBubbleAdsButtonView>();
    const Tutorial::ViewScope shown(view);
    view->Setup(_slotsView->GetSlotsUpLeftBound(), expiry);
    view->ChangeButtonState(CurrentState());
    _analyticService->TrackRewardedOffer(REWARD_PLACE_NAME);
    view->OnBubbleAdsInvoke.Subscribe(this, &BubbleAdsController::OnBubbleAdsInvoke);

    // Clears the press of an earlier bubble, which would otherwise end this one at once.
    _buttonPressed.Reset();
    // WhenAny gives the index of the task that finished first: 0 is the press, 1 the expiry.
    const bool pressed = co_await WhenAny(_buttonPressed.GetTask(), WaitUntilTime(expiry)) == 0;
    _bubbleWasShown = !pressed;
    // The loop stops only after a press that earned its shuffle with the use count at the limit.
    // With a limit of 2, the second such press ends it; an expired bubble does not.
    if (pressed && co_await TryBubbleAdActivate() && _useCount >= _config.MaxUseCountPerSession)
        co_return false;
    co_await NextFrame(_cts.Token());
    co_return true;
}

// A press at a moment when the shuffle can't be the turn's move is ignored, and the bubble stays
// until its expiry.
void BubbleAdsController::OnBubbleAdsInvoke() {
    if (_boosterManager->CanActivateBooster(BoosterType::Shuffle) &&
        _adsService->IsRewardedAvailable(REWARD_PLACE_NAME))
        _buttonPressed.TrySet();
}

Task<bool> BubbleAdsController::TryBubbleAdActivate() {
    bool earned = true;
    // The free trial is spent before any advertisement is shown.
    if (!_progress->TrialUsed())
        _progress->SetTrialUsed(true, true);
    else if (_adsService->IsRewardedAvailable(REWARD_PLACE_NAME))
        earned = co_await _adsService->ShowRewarded(REWARD_PLACE_NAME);
    else
        co_return false;

    ++_useCount;
    if (earned)
        _boosterManager->TryActivate(BoosterType::Shuffle);
    co_return earned;
}

Task<> BubbleAdsController::WaitUntilTime(DateTime time) const {
    // Captures the time by value, since the returned task outlives this call's parameter.
    return WaitUntil([time] { return GameClock::Now() > time; }, _cts.Token());
}

int BubbleAdsController::CooldownSeconds() const {
    // An unpressed bubble has its own cooldown. After a press the other one applies, or 0 while
    // nothing has been used yet.
    if (_bubbleWasShown)
        return _config.CooldownDurationBetweenBubblesRiseUp;
    return _useCount > 0 ? _config.CooldownDurationBetweenBubbleUse : 0;
}

BubbleAdsState BubbleAdsController::CurrentState() const {
    // Tests the trial first, as TryBubbleAdActivate does, so the button shows what a press would
    // use.
    if (!_progress->TrialUsed())
        return BubbleAdsState::FreeTrial;
    return _adsService->IsRewardedAvailable(REWARD_PLACE_NAME) ? BubbleAdsState::AdReady : BubbleAdsState::AdLoading;
}

bool BubbleAdsController::IsPlayerInPopup() const {
    // An open shop or exit popup keeps a bubble from appearing, however long the player is idle.
    return _request->Get<IMahjongBuyBoosterRequest>()->ShopIsOpen() || _uiManager->Get<UI::IExitPopupView>();
}

}
