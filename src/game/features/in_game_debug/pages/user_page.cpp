/*
 * Shows a player's advertisement countdown, shop spending, payer state and notification token on a
 * debug page, and lets its buttons request a token or switch the payer state. The tool reads the
 * services through its action, apart from the two spending sums, which come from static shop
 * storage. Enabling the tool starts two one-second tickers, and disabling it stops them. Both
 * depend on the same countdown: a negative value ends each at its next tick, after which the
 * cohort text changes only through a refresh.
 */
#include "game/features/in_game_debug/pages/user_page.h"

#include "engine/text/text.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/progress_system/models/shop_models.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/purchase_result.h"
#include "runtime/format.h"
#include "runtime/streams.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(UserDebugTool);
REGISTER_TYPE(DebugUserPagePresenter);

namespace {

/// Hours of the day, minutes and seconds: "01:02:03".
std::string Clock(TimeSpan span) {
    // Whole days drop out of the hours, so 25 hours reads "01:00:00".
    return Format("{0:00}:{1:00}:{2:00}", span.Hours(), span.Minutes(), span.Seconds());
}

/// Days, hours, minutes and seconds without leading zeros: "6:23:5:9".
std::string Period(TimeSpan span) {
    return Format("{0}:{1}:{2}:{3}", span.Days(), span.Hours(), span.Minutes(), span.Seconds());
}

}

std::string UserDebugTool::CohortText(int cascadeLevel, double periodPaycheck, double totalPaycheck, TimeSpan left) {
    // The sums are rounded for display only: 4.99 shows as "5$".
    return "Cascade: <color=#88FA9A>" + std::to_string(cascadeLevel) + "</color>" + " " +
           Format("Current: <color=#88FA9A>{0}$</color>", RoundToInt(periodPaycheck)) + " " +
           Format("Total: <color=#88FA9A>{0}$</color>", RoundToInt(totalPaycheck)) + "\n" +
           "Time to Refresh: <color=#88FA9A>" + Period(left) + "</color>";
}

std::string UserDebugTool::TokenText(const std::string& token) {
    if (token.empty())
        return "TOKEN IS NULL";
    // Whoever holds the token can send this device notifications: the page shows that there is one, and its ends.
    constexpr size_t Shown = 4;
    // Up to 12 characters, the two ends would reveal most or all of the token, so only its length
    // is given. From 13 on, 8 characters show and at least 5 stay hidden.
    if (token.size() <= Shown * 3)
        return Format("{0} characters", token.size());
    return Format("{0}...{1} ({2} characters)", token.substr(0, Shown), token.substr(token.size() - Shown),
                  token.size());
}

int UserDebugAction::TimeRemaining() const {
    return _userDebugService->TimeRemaining();
}

int UserDebugAction::ShopCascadeLevel() const {
    return _shopCascadeProgress->GetCascadeLevel();
}

bool UserDebugAction::IsPayer() const {
    return _shopProgress->IsPayer();
}

TimeSpan UserDebugAction::ShopCascadeTimePassed() const {
    // This is the time left, not the time gone: with a period of 7 days and 2 days passed it gives
    // 5 days, which the page prints as "5:0:0:0".
    return _shopCascadeProgress->DefaultTrackPaycheckPeriod() - _shopCascadeProgress->GetTrackingPeriodPassedTime();
}

void UserDebugAction::RequestNotificationToken() {
    _userDebugService->RequestNotificationToken();
}

std::string UserDebugAction::GetNotificationToken() const {
    return _userDebugService->GetNotificationToken();
}

void UserDebugAction::TurnPayer() {
    const Ref<ProgressSystem::ShopPersistentModel> model = _shopProgress->Model();
    // Any positive total becomes 0, and otherwise it becomes PAYER_AMOUNT. The earlier sum is not
    // kept: 30 goes to 0, and the next call makes it 100.
    model->TotalPaycheck = model->TotalPaycheck > 0 ? 0 : PAYER_AMOUNT;
    _shopProgress->SaveShop(model, true);
}

void UserDebugTool::OnAwake() {
    DebugToolBase::OnAwake();
    // The button subscriptions are made once here and stay in place while the tool is disabled;
    // only the tickers follow enabling. A button left unassigned is skipped.
    if (_requestNotificationTokenButton)
        _listening.Add(_requestNotificationTokenButton->OnClick.Subscribe(this, [this] {
            if (DevelopmentAction)
                DevelopmentAction->RequestNotificationToken();
            ShowToken();
        }));
    if (_getNotificationTokenButton)
        _listening.Add(_getNotificationTokenButton->OnClick.Subscribe(this, &UserDebugTool::ShowToken));
    if (_setPayerButton)
        _listening.Add(_setPayerButton->OnClick.Subscribe(this, [this] {
            if (DevelopmentAction)
                DevelopmentAction->TurnPayer();
            // Reads everything back after the switch, so the label and the sums come from the
            // saved state.
            RefreshView();
        }));
}

void UserDebugTool::WhenEnabled() {
    // Old tickers are dropped first, so enabling again restarts both, even when a negative
    // countdown had ended them.
    _cdAdsTimer.Dispose();
    _cdCohortTTimer.Dispose();
    _cdAdsTimer = Interval(1, {this, &UserDebugTool::TickAdsTimer}, FirstTick::AtOnce, TimeKind::Real);
    _cdCohortTTimer = Interval(1, {this, &UserDebugTool::TickCohort}, FirstTick::AtOnce, TimeKind::Real);
}

void UserDebugTool::WhenDisabled() {
    _cdAdsTimer.Dispose();
    _cdCohortTTimer.Dispose();
}

void UserDebugTool::TickAdsTimer() {
    if (!DevelopmentAction || !_adsTimerText)
        return;
    const int remaining = DevelopmentAction->TimeRemaining();
    // Zero still counts as running and reads "Ads ready"; only a negative value stops the ticker,
    // leaving the last text in place.
    if (remaining < 0) {
        _cdAdsTimer.Dispose();
        return;
    }
    _adsTimerText->SetText(remaining == 0 ? std::string("Ads ready")
                                          : "Next Ads through: " + Clock(TimeSpan::FromSeconds(remaining)));
}

void UserDebugTool::TickCohort() {
    if (!DevelopmentAction)
        return;
    // Both lines stand still once the advertisement countdown has passed.
    if (DevelopmentAction->TimeRemaining() < 0) {
        _cdCohortTTimer.Dispose();
        return;
    }
    ShowCohort();
}

void UserDebugTool::ShowCohort() {
    if (!DevelopmentAction || !_cascadeLevelText)
        return;
    _cascadeLevelText->SetText(
        CohortText(DevelopmentAction->ShopCascadeLevel(), Shop::ShopPlayerStorage::PeriodPaycheck(),
                   Shop::ShopPlayerStorage::TotalPaycheck(), DevelopmentAction->ShopCascadeTimePassed()));
}

void UserDebugTool::ShowToken() {
    if (!DevelopmentAction || !_notificationTokenText)
        return;
    const std::string token = DevelopmentAction->GetNotificationToken();
    _notificationTokenText->SetText(TokenText(token));
}

void UserDebugTool::RefreshView() {
    if (!DevelopmentAction)
        return;
    if (_isPayerText)
        _isPayerText->SetText(DevelopmentAction->IsPayer() ? std::string("Payer") : std::string("Not Payer"));
    ShowToken();
    // Written once whenever the page is shown, so that it reads right even after the countdown has stopped the ticker.
    ShowCohort();
}

}
