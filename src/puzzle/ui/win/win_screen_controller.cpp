/*
 * Runs the win screen from its opening to its exit, and handles the rewarded advertisement on the
 * side. `Request` stores the session data, prepares the offer and waits for the view to end. A tap
 * on the offer starts `ShowAd`, and a completed advertisement leads to `GrantBonus`, which uses
 * the stored data.
 */
#include "puzzle/ui/win/win_screen_controller.h"

#include "core/services/ads_service.h"
#include "core/services/ftue_config_service.h"
#include "core/vibration/vibrate.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/progress.h"
#include "puzzle/ui/win/ad_button_view.h"
#include "puzzle/ui/win/win_screen_view.h"

namespace Mahjong::UI {

namespace {
constexpr const char* REWARDED_ADD_COINS_ID = "ad_rewarded_win_screen";
}

Task<MahjongExitType> WinScreenController::Request(Ref<SessionResult> sessionResult, Ref<APICompositeHooks> hooks,
                                                   CancellationToken ct) {
    _sessionResult = sessionResult;
    _hooks = hooks;
    _ct = ct;
    const int level = sessionResult->Payload->GlobalIndex + 1;
    // With a forced exit after level 5, winning level 4 can still lead on, but winning level 5
    // cannot.
    const bool isStartLevelsNotOver =
        !_mahjongProgress->IsStartedMahjongClosed() && level < _ftueConfigService->ForceExitAfterLevel();
    SetUpAdButton();
    const MahjongExitType exitType = co_await _view->Setup(
        sessionResult, _mechanicsTutorialService->GetOpeningElement(level), isStartLevelsNotOver, ct);
    _view->Dispose();
    co_return exitType;
}

void WinScreenController::SetUpAdButton() {
    // The limit itself is excluded: with a limit of 10, a level service value of 9 gives 10 and no
    // offer, while 10 gives 11 and may give one.
    if (_mahjongLevelService->GetMahjongLevel() + 1 <= _ftueConfigService->ShowAdsWinScreenAfterLevel() ||
        !_kitAdsService->IsRewardedAvailable(REWARDED_ADD_COINS_ID))
        return;
    _view->AdButtonView().ShowAdButton(_ftueConfigService->CountCoinsAdditionalAdsWinScreen());
    _mahjongAnalyticService->TrackRewardedOffer(REWARDED_ADD_COINS_ID);
    _view->AdButtonView().OnAdRequested.Subscribe(this, &WinScreenController::ShowAd);
}

Task<> WinScreenController::ShowAd() {
    // Further taps are dropped while an advertisement is being shown. `done` clears the flag on
    // every way out.
    if (std::exchange(_adIsShowing, true))
        co_return;
    const Finally done([this] { _adIsShowing = false; });
    _vibrate->VibrateLight();
    // Availability may have changed since the offer appeared. The button then shows its loader,
    // and a later tap tries again.
    if (!_kitAdsService->IsRewardedAvailable(REWARDED_ADD_COINS_ID)) {
        _view->AdButtonView().ShowLoader();
        co_return;
    }
    _view->AdButtonView().ShowDefaultView();
    if (co_await _kitAdsService->ShowRewarded(REWARDED_ADD_COINS_ID))
        GrantBonus();
}

void WinScreenController::GrantBonus() {
    const int bonus = _ftueConfigService->CountCoinsAdditionalAdsWinScreen();
    _sessionResult->AddEntity(MahjongConst::Rewards::MONEY_ADS, bonus);
    _hooks->OnRewardAdShowed(_sessionResult, _ct);
    // The screen may have been left during the advertisement. The bonus is already in the result
    // and reported to the hooks by then, so only the animation is skipped.
    if (!_view)
        return;
    _view->RewardAdditionalCoinsGranted(bonus, _sessionResult->GetEntity(MahjongConst::Rewards::MONEY));
    _view->AdButtonView().HideAdButton();
}

}
