/*
 * Runs the menu from the click on the status bar's settings button to the end of what the player
 * picked. The signal leads to `OpenPopupSettings`, which awaits the menu, reads the choice from
 * the input it shares with the popup, and awaits the task that `Dispatch` returns for it. Choices
 * that take more than one call have their own flows, which deal with the shop's gate, the main
 * screen or a restart of the game.
 */
#include "core/extensions/container_extensions.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_service.h"
#include "game/data/constants.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/server/login_popup_rule.h"
#include "game/features/shop/shop_view_controller.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/fsm/state_machine.h"
#include "game/installers/installer_registry.h"
#include "game/popups/account_settings/account_settings_popup.h"
#include "game/popups/menu/menu_links.h"
#include "game/popups/menu/menu_popup.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/popups/settings/settings_popup.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/screen_models.h"
#include "game/screens/main/main_screen_view.h"
#include "game/screens/story/story_screen.h"
#include "game/services/analytics/analytics_service.h"

namespace Pelagrin::Game::Popups {

using namespace Features;
using Services::AnalyticsOpenType;

/// Opens the menu, and then what the player chose in it. The screen stays dark until that has ended.
class MenuPopupRule final : public IInitializable {
public:
    void Initialize() override {
        _signalBus->Subscribe<Screens::Components::StatusBarSignals::SettingsClicked>(this, &MenuPopupRule::MenuOpen);
    }

private:
    // A click that comes while the menu is already created or shown is ignored, so two runs do not
    // compete for the same fade and menu. The task is started and not awaited, since a signal
    // handler has no caller that could wait for it.
    void MenuOpen() {
        if (!_viewService->IsCreatedOrShown<IMenuPopupView>())
            OpenPopupSettings();
    }

    Task<> OpenPopupSettings() {
        _viewService->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>());
        // Starts as `None`, so a menu closed without a choice dispatches to nothing and only the
        // fade is left to hide. The value counts only after the await below, when the popup has
        // had its chance to write it.
        const auto input = Make<MenuPopupViewInput>(MenuPopupViewResponse::None);
        co_await _viewService->Show<IMenuPopupView>(input);
        co_await Dispatch(input->MenuPopupViewResponse);
        co_await _viewService->HideView<IScreenFadePopup>();
    }

    // Not a coroutine itself: it passes on the task of the chosen flow, so the caller's await
    // lasts as long as that flow does. An empty task means there is nothing to wait for.
    Task<> Dispatch(MenuPopupViewResponse response) {
        switch (response) {
        case MenuPopupViewResponse::None:
            return {};
        case MenuPopupViewResponse::OpenAccountMenu:
            return _viewService->Show<IAccountSettingsPopupView>();
        case MenuPopupViewResponse::OpenSettings:
            return _viewService->Show<ISettingsPopupView>();
        case MenuPopupViewResponse::OpenStore:
            return StoreFlow();
        case MenuPopupViewResponse::OpenCalendar:
            return DailyRewardFlow();
        case MenuPopupViewResponse::OpenRoadmap:
            return RoadmapFlow();
        case MenuPopupViewResponse::OpenSaveProgress:
            return SaveProgressFlow();
        case MenuPopupViewResponse::OpenSupport:
            return OpenSupportPage();
        case MenuPopupViewResponse::OpenPrivacyPolicy:
            OpenPrivacyPolicy();
            return {};
        }
        // Reached only by a value outside the enum, since each case above returns.
        throw std::out_of_range("The menu has no such choice.");
    }

    /// The shop does not queue behind another flow: while the gate is busy, nothing opens.
    Task<> StoreFlow() {
        if (_soloThread->IsBusy())
            co_return;
        // Kept in a local until the coroutine ends, so the turn covers the shop and also the
        // flight of resources that follows a purchase.
        const Core::Solo::SoloControl turn = co_await _soloThread->ScheduleSolo();
        const std::string source = Data::AnalyticsConst::MAIN_SCREEN_COINS;
        _analyticsService->TrackShopOpened(AnalyticsOpenType::SelfOpened, source,
                                           _contextAnalytics->GetProgressContext());
        // The inner await runs first: the shop has to hand back its result before there is
        // anything to fly.
        co_await ShowPurchaseTransaction(
            co_await _shopViewController->ShowShop({}, source, AnalyticsOpenType::SelfOpened, false));
    }

    // Leaves at once when nothing was bought. A result without discount coins is set up with 0 of
    // them.
    Task<> ShowPurchaseTransaction(Shop::ShopResult result) {
        if (!result.Purchased)
            co_return;
        const auto flight = co_await _shopViewFactory->MakeShopResourcesFlight();
        co_await flight->Setup(result.Deal, result.DiscountCoins.value_or(0), false);
    }

    Task<> DailyRewardFlow() {
        // The indices are raised by one for the report: month index 0 and day index 4 go out as
        // month 1, day 5. The signal is fired before the popup is asked for.
        _signalBus->Fire(DailyRewards::DailyRewardSignals::PopupOpened{_dailyRewardProgress->GetMonthIndex() + 1,
                                                                       _dailyRewardProgress->GetDayIndex() + 1,
                                                                       AnalyticsOpenType::SelfOpened});
        return _dailyRewardProvider->ShowDailyRewardPopup();
    }

    // The main screen is hidden first and the roadmap is told to draw no background of its own.
    // When the main screen returns, it gets the injected model again and not a new one.
    Task<> RoadmapFlow() {
        _viewService->HideView<Screens::Main::IMainScreenView>();
        const auto input = Make<Screens::StoryRoadmapScreenViewInput>();
        input->ShowBackground = false;
        co_await _viewService->Show<Screens::IStoryRoadmapScreenView>(input);
        // The roadmap may have led into a level or a stage meanwhile, whose screens the main screen must not cover.
        if (_stateMachine->IsCurrentStateGame())
            _viewService->Show<Screens::Main::IMainScreenView>(Ref(_mainScreenModel.Get()));
    }

    // The game starts over on the account now signed in. Only the other account's progress replaces the save, wiped
    // first; one that the account takes from the device, or that is still to be compared, stays, and the account's
    // own fuller copy is laid over it, which owes what the save bought and the copy lacks.
    Task<> SaveProgressFlow() {
        // `None` means that no switch took place, so the game simply runs on.
        const Server::AccountSwitch change = co_await _loginPopupRule->StartLoginPopupFlow();
        if (change != Server::AccountSwitch::None)
            FSM::GoInitialization(_stateMachine, {.Reinitialize = true,
                                                  .ClearPrefs = change == Server::AccountSwitch::ToAccountsProgress});
    }

    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
    Inject<Server::ILoginPopupRule> _loginPopupRule;
    Inject<FSM::IStateMachine> _stateMachine;
    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Shop::ShopControllerFactory> _shopControllerFactory;
    Inject<Shop::IShopViewFactory> _shopViewFactory;
    Inject<DailyRewards::IDailyRewardProvider> _dailyRewardProvider;
    Inject<Screens::Core::MainScreenModel> _mainScreenModel;
    Inject<ProgressSystem::IDailyRewardProgress> _dailyRewardProgress;
    // Has to stay below `_shopControllerFactory`: members are initialized in the order of their
    // declaration, and this initializer already calls the factory. The one controller then serves
    // each visit to the shop made through this rule.
    Ref<Shop::ShopViewController> _shopViewController = _shopControllerFactory->Create();
};

void MenuPopupInstaller::Install(Container& container) {
    InstallRule<MenuPopupRule>(container);
}

REGISTER_INSTALLER(MainScreen, MenuPopupInstaller);

}
