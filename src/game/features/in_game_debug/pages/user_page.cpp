#include "game/features/in_game_debug/pages/user_page.h"

#include "engine/text/text.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/progress_system/models/shop_models.h"
#include "game/features/progress_system/shop_progress.h"
#include "runtime/format.h"
#include "runtime/streams.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(UserDebugTool);
REGISTER_TYPE(DebugUserPagePresenter);

namespace {

/// Hours of the day, minutes and seconds: "01:02:03".
std::string Clock(TimeSpan span) {
    return Format("{0:00}:{1:00}:{2:00}", span.Hours(), span.Minutes(), span.Seconds());
}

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
    model->TotalPaycheck = model->TotalPaycheck > 0 ? 0 : PAYER_AMOUNT;
    _shopProgress->SaveShop(model, true);
}

void UserDebugTool::OnAwake() {
    DebugToolBase::OnAwake();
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
            RefreshView();
        }));
}

void UserDebugTool::WhenEnabled() {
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
    if (remaining < 0) {
        _cdAdsTimer.Dispose();
        return;
    }
    _adsTimerText->SetText(remaining == 0 ? std::string("Ads ready")
                                          : "Next Ads through: " + Clock(TimeSpan::FromSeconds(remaining)));
}

void UserDebugTool::TickCohort() {
    if (!DevelopmentAction || !_cascadeLevelText)
        return;
    _cascadeLevelText->SetText(Format("Cascade level: {0}, period left: {1}", DevelopmentAction->ShopCascadeLevel(),
                                      Clock(DevelopmentAction->ShopCascadeTimePassed())));
}

void UserDebugTool::ShowToken() {
    if (!DevelopmentAction || !_notificationTokenText)
        return;
    const std::string token = DevelopmentAction->GetNotificationToken();
    _notificationTokenText->SetText(token.empty() ? std::string("Token: none on this device") : "Token: " + token);
}

void UserDebugTool::RefreshView() {
    if (!DevelopmentAction)
        return;
    if (_isPayerText)
        _isPayerText->SetText(DevelopmentAction->IsPayer() ? std::string("Payer: yes") : std::string("Payer: no"));
    ShowToken();
    TickCohort();
}

}
