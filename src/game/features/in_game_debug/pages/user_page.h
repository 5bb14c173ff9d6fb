#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class IShopProgress;
class IShopCascadeProgress;
}

namespace Pelagrin::Game::Features::InGameDebug {

class IUserDebugService;

/// Reads the advertisement countdown and the shop's records, and switches the player between payer and not.
class UserDebugAction final : public IDebugAction {
public:
    static constexpr double PAYER_AMOUNT = 100.0;

    void Invoke() override {}
    int TimeRemaining() const;
    int ShopCascadeLevel() const;
    bool IsPayer() const;
    TimeSpan ShopCascadeTimePassed() const;
    void RequestNotificationToken();
    std::string GetNotificationToken() const;
    void TurnPayer();

private:
    Inject<ProgressSystem::IShopProgress> _shopProgress;
    Inject<IUserDebugService> _userDebugService;
    Inject<ProgressSystem::IShopCascadeProgress> _shopCascadeProgress;
};

class UserDebugTool final : public DebugToolBase<UserDebugAction> {
public:
    void RefreshView() override;
    /// The cascade level, this period's and all spending in whole dollars, and the time left in the period.
    static std::string CohortText(int cascadeLevel, double periodPaycheck, double totalPaycheck, TimeSpan left);
    /// "TOKEN IS NULL" without a token; else only its length and its first and last characters.
    static std::string TokenText(const std::string& token);

private:
    void OnAwake() override;
    void WhenEnabled() override;
    void WhenDisabled() override;
    void TickAdsTimer();
    void TickCohort();
    void ShowCohort();
    void ShowToken();

    Handle<Text> _adsTimerText;
    Handle<Text> _cascadeLevelText;
    Handle<Text> _notificationTokenText;
    Handle<Text> _isPayerText;
    Handle<Button> _requestNotificationTokenButton;
    Handle<Button> _getNotificationTokenButton;
    Handle<Button> _setPayerButton;
    Subscription _cdAdsTimer;
    Subscription _cdCohortTTimer;
    DisposableGroup _listening;

    FIELDS(_adsTimerText, _cascadeLevelText, _notificationTokenText, _isPayerText, _requestNotificationTokenButton,
           _getNotificationTokenButton, _setPayerButton);
};

class DebugUserPagePresenter final : public DebugPagePresenterBase {
public:
    void RefreshView() override {
        if (_userDebugTool)
            _userDebugTool->RefreshView();
    }

private:
    Handle<UserDebugTool> _userDebugTool;

    FIELDS(_userDebugTool);
};

}
