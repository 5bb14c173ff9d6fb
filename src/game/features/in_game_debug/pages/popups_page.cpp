/*
 * Builds the popup list of the debug menu and opens the samples behind it. The table in Entries
 * ties each label to a member function; OnAwake turns every row into a button, and a click closes
 * the menu before it starts the row's function. The popup functions mainly hand a fixed input to
 * the view service and co_await its Show call, and ShowAllPopupView relies on that to play rows
 * one after another. The story unlock and start-ticket samples also touch widgets of the current
 * screen, so they must cope with a screen that lacks them.
 */
#include "game/features/in_game_debug/pages/popups_page.h"

#include "core/resource_system/resource_case.h"
#include "core/services/ftue_config_service.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "game/features/shop/features/lucky_coupon/lucky_coupon.h"
#include "game/features/shop/purchase_result_popup.h"
#include "game/features/story/coming_soon.h"
#include "game/features/story/special/special_views.h"
#include "game/features/story/story_unlock.h"
#include "game/features/story/unlock/story_unlock_popup.h"
#include "game/popups/account_deleted/account_deleted_popup.h"
#include "game/popups/account_settings/account_settings_popup.h"
#include "game/popups/booster_store/booster_store_popup.h"
#include "game/popups/health_store/health_store_popup.h"
#include "game/popups/login/login_popup.h"
#include "game/popups/menu/menu_popup.h"
#include "game/popups/no_connection/no_connection_popup.h"
#include "game/popups/no_more_energy/no_more_energy_popup.h"
#include "game/popups/player_compensation/player_compensation_popup.h"
#include "game/popups/rate_us/rate_us_popup.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/popups/update/update_popup.h"
#include "game/screens/components/go_story_button/go_story_buttons.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(PopupButton);
REGISTER_TYPE(SelectPopupTool);

using namespace Popups;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

namespace {

// The sample inputs that take more than one value.

Ref<ComebackRewards::ComebackRewardPopupInput> GetComebackRewardPopup() {
    // The last member of a ResourceCase stays std::nullopt for a plain amount such as these 200
    // coins. It is filled where a case has to name one item, as the avatar in GetCompensationInput
    // does.
    return Make<ComebackRewards::ComebackRewardPopupInput>(
        "box_violet", std::vector<ResourceCase>{{ResourceType::Coins, 200, std::nullopt}});
}

// The price is a parameter because a free function cannot reach the tool's injected services;
// ShowHealthStorePopupView reads it from the configuration and passes it in.
Ref<HealthStorePopupInput> GetHealthStoreInput(int price) {
    auto input = Make<HealthStorePopupInput>();
    input->Price = price;
    input->NeedHeartAnimation = true;
    return input;
}

// No login is attempted here: the popup is given the cancelled state together with a
// default-constructed response, and the device id as the login service.
Ref<LoginPopupInput> GetLoginPopupInput() {
    return Make<LoginPopupInput>(LoginViewState::LoginCancel, LoginResponse{},
                                 Features::Server::LoginServiceName::DeviceId);
}

Ref<NoMoreEnergyPopupInput> GetNoMoreEnergyInput() {
    auto input = Make<NoMoreEnergyPopupInput>();
    input->IsEnergyCalled = true;
    input->Result = false;
    return input;
}

// Mixes the two forms a case can take, so that one popup shows both: plain amounts (200 coins, 78
// energy) and a single item named by its id (the avatar).
Ref<PlayerCompensationInput> GetCompensationInput() {
    // The sample credits what it shows, as a real compensation does.
    std::vector<ResourceCase> cases = {{ResourceType::Coins, 200, std::nullopt},
                                       {ResourceType::Avatar, 1, std::string("avatar_004")},
                                       {ResourceType::Energy, 78, std::nullopt}};
    // The vector is moved into the input, so cases must not be read after this line.
    return Make<PlayerCompensationInput>(CompensationMessageType::Custom, std::move(cases), CustomCompensation{});
}

}

// The single source for the list: row order is button order, and a label serves as the button's
// text, its PopupId, its node name and the key by which ShowAllPopupView leaves rows out. A new
// popup needs a method of the PopupDelegate form and a row here.
const std::vector<std::pair<std::string, SelectPopupTool::PopupDelegate>>& SelectPopupTool::Entries() {
    // Built once, on the first call, and alive until the program ends, so returning a reference to
    // it is valid for every caller.
    static const std::vector<std::pair<std::string, PopupDelegate>> entries = {
        {"Show All", &SelectPopupTool::ShowAllPopupView},
        {"Show Box", &SelectPopupTool::ShowBoxPopupView},
        {"Account Deleted", &SelectPopupTool::ShowAccountDeletedPopupView},
        {"Account Settings", &SelectPopupTool::ShowAccountSettingsPopupView},
        {"Rate Us", &SelectPopupTool::ShowRateUsPopupView},
        {"Coming Soon", &SelectPopupTool::ShowComingSoonPopupView},
        {"No Connection", &SelectPopupTool::ShowNoConnectionPopupView},
        {"Comeback Reward", &SelectPopupTool::ShowComebackRewardPopupView},
        {"Health Store", &SelectPopupTool::ShowHealthStorePopupView},
        {"Login", &SelectPopupTool::ShowLoginPopupView},
        {"Lucky Coupon", &SelectPopupTool::ShowLuckyCouponPopupView},
        {"No More Energy", &SelectPopupTool::ShowNoMoreEnergyPopupView},
        {"Notifications Permission", &SelectPopupTool::ShowNotificationsPermissionPopupView},
        {"Notifications Suggestions", &SelectPopupTool::ShowNotificationsSuggestionsPopupView},
        {"Player Compensation", &SelectPopupTool::ShowPlayerCompensationPopupView},
        {"Purchase Result", &SelectPopupTool::ShowPurchaseResultPopupView},
        {"Settings", &SelectPopupTool::ShowMenuPopupView},
        {"Update", &SelectPopupTool::ShowUpdatePopupView},
        {"Booster", &SelectPopupTool::ShowBoosterPopupView},
        {"Story Unlock", &SelectPopupTool::ShowStoryUnlockPopupView},
        {"Show Start Resources", &SelectPopupTool::ShowStartResources},
        {"Show Tickets Conversion", &SelectPopupTool::ShowTicketsConversion},
    };
    return entries;
}

// Creates one button per row of Entries under the content panel. The base class is woken first,
// and nothing here removes earlier buttons, so the loop has to run just once for each tool.
void SelectPopupTool::OnAwake() {
    DebugParamToolBase::OnAwake();
    for (const auto& [label, show] : Entries()) {
        const Handle<PopupButton> button = _buttonTemplate.Instantiate<PopupButton>(_contentPanel.Get());
        // The label is copied into the button and also names its node, which makes a row easy to
        // find in the node tree.
        button->PopupId = label;
        button->GetNode().SetName(label);
        // A button template without a text is accepted; the button still works but shows no label.
        // The Button handle used below has no such check, so the template must provide it.
        if (button->PopupNameText)
            button->PopupNameText->SetText(label);
        // The init-capture copies the member pointer out of the structured binding, so the handler
        // keeps its own value after the loop has moved on. The task it starts is not awaited, so
        // the click returns without waiting for the popup to close.
        button->Button->OnClick.Subscribe(this, [this, show = show] {
            // The menu lies over the popups' layer.
            if (const Handle<DebugMenuController> menu = GetComponentInParent<DebugMenuController>())
                menu->OnClose();
            (this->*show)();
        });
    }
}

Task<> SelectPopupTool::ShowAllPopupView() {
    // Each popup waits for the one before it to close; "Show All", the box and the special story's two are left out.
    constexpr std::array LeftOut{"Show All", "Show Box", "Show Start Resources", "Show Tickets Conversion"};
    // Labels are compared by their text, not by pointer, so renaming one of the four in Entries
    // means renaming it in LeftOut too; if "Show All" were no longer matched, this method would
    // call itself without end. With 22 rows and 4 left out, 18 run, from "Account Deleted" to
    // "Story Unlock". An exception from one of them ends the whole run.
    for (const auto& [label, show] : Entries())
        if (std::ranges::find(LeftOut, label) == LeftOut.end())
            co_await (this->*show)();
}

// Goes through the box reward service instead of showing a view directly, so the service decides
// how the box and its panel are presented. The bundle holds two cases, a mega booster with amount
// 0 and 100 coins.
Task<> SelectPopupTool::ShowBoxPopupView() {
    std::vector<ResourceCase> cases = {{ResourceType::MegaBooster, 0, std::nullopt},
                                       {ResourceType::Coins, 100, std::nullopt}};
    co_await _boxRewardService->ShowBoxReward(
        Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{std::move(cases)}, ""));
}

Task<> SelectPopupTool::ShowRateUsPopupView() {
    co_await _viewService->Show<IRateUsPopupView>();
}

Task<> SelectPopupTool::ShowComingSoonPopupView() {
    co_await _viewService->Show<Story::IComingSoonPopupView>();
}

Task<> SelectPopupTool::ShowComebackRewardPopupView() {
    co_await _viewService->Show<ComebackRewards::IComebackRewardPopupView>(GetComebackRewardPopup());
}

// The coupon's input carries a fixed span of two hours, not the remaining time of a real offer.
Task<> SelectPopupTool::ShowLuckyCouponPopupView() {
    co_await _viewService->Show<Shop::ILuckyCouponPopupView>(Make<Shop::LuckyCouponPopupInput>(TimeSpan::FromHours(2)));
}

Task<> SelectPopupTool::ShowNotificationsPermissionPopupView() {
    co_await _viewService->Show<Notifications::INotificationsPermissionPopupView>(
        Make<Notifications::NotificationsPermissionPopupInput>());
}

Task<> SelectPopupTool::ShowNotificationsSuggestionsPopupView() {
    co_await _viewService->Show<Notifications::INotificationsSuggestionsPopupView>(
        Make<Notifications::NotificationsSuggestionPopupInput>());
}

Task<> SelectPopupTool::ShowAccountDeletedPopupView() {
    co_await _viewService->Show<IAccountDeletedPopupView>();
}

Task<> SelectPopupTool::ShowAccountSettingsPopupView() {
    co_await _viewService->Show<IAccountSettingsPopupView>();
}

Task<> SelectPopupTool::ShowNoConnectionPopupView() {
    co_await _viewService->Show<INoConnectionPopupView>(Make<NoConnectionPopupViewInput>(false));
}

Task<> SelectPopupTool::ShowHealthStorePopupView() {
    // The price is read at every click, so that a changed configuration shows at once.
    co_await _viewService->Show<IHealthStorePopupView>(
        GetHealthStoreInput(_ftueConfigService->HealthRefillRewardCost()));
}

Task<> SelectPopupTool::ShowLoginPopupView() {
    co_await _viewService->Show<ILoginPopupView>(GetLoginPopupInput());
}

Task<> SelectPopupTool::ShowNoMoreEnergyPopupView() {
    co_await _viewService->Show<INoMoreEnergyPopupView>(GetNoMoreEnergyInput());
}

Task<> SelectPopupTool::ShowPlayerCompensationPopupView() {
    co_await _viewService->Show<IPlayerCompensationPopupView>(GetCompensationInput());
}

// Only the succeeded form of the result is shown, and no purchase is made here; another result
// needs another PurchaseResultViewType value.
Task<> SelectPopupTool::ShowPurchaseResultPopupView() {
    co_await _viewService->Show<Shop::IPurchaseResultPopupView>(
        Make<Shop::PurchaseResultPopupInput>(Shop::PurchaseResultViewType::Succeeded));
}

/// Through the game's own opener of the menu, so that its choices (settings, shop, calendar, …) lead where they say
/// rather than close the menu and open nothing. It ends when the menu and what was chosen in it have closed.
Task<> SelectPopupTool::ShowMenuPopupView() {
    // With the menu already open or being created, the signal would ask for it a second time, so
    // the method ends at once. ShowAllPopupView then simply moves on to its next row.
    if (_viewService->IsCreatedOrShown<IMenuPopupView>())
        co_return;
    _signalBus->Fire(Screens::Components::StatusBarSignals::SettingsClicked{});
    // Firing the signal gives no task to await, so the end is found by polling. The fade is tested
    // as well because the menu may already be gone while the screen is still fading. The signal's
    // receiver has to have created the menu by the first test, since a condition that is false at
    // once ends the wait.
    co_await WaitWhile([this] {
        return _viewService->IsCreatedOrShown<IMenuPopupView>() || _viewService->IsCreatedOrShown<IScreenFadePopup>();
    });
}

Task<> SelectPopupTool::ShowUpdatePopupView() {
    co_await _viewService->Show<IUpdatePopupView>(Make<UpdatePopupViewInput>(false));
}

// The booster comes from _boosterType, which is among the tool's FIELDS and starts as Bomb, so
// another booster can be shown without a new row.
Task<> SelectPopupTool::ShowBoosterPopupView() {
    co_await _viewService->Show<IBoosterStorePopupView>(Make<BoosterStoreInput>(_boosterType));
}

Task<> SelectPopupTool::ShowStoryUnlockPopupView() {
    // Only the announcement: the cards fly into a locked story button, which then shows the story's real state again,
    // and its flag is left as it is.
    using Screens::Components::IGoStoryButtonView;
    // The view model is an optional injection and the current screen may have no story button, so
    // both are tested. Without a button the announcement is still shown.
    if (const Handle<IGoStoryButtonView> button = _viewModel ? _viewModel->GetView<IGoStoryButtonView>() : nullptr)
        button->SetButtonState(true);
    co_await _viewService->Show<Story::IStoryUnlockPopupView>();
    // The button is looked up again because the screen may have changed while the popup was open,
    // and the earlier handle is not reused. It looks locked if the story is locked or its unlock
    // tutorial has not been shown: an unlocked story whose tutorial is still due gives false ||
    // true, so the button stays locked.
    if (const Handle<IGoStoryButtonView> button = _viewModel ? _viewModel->GetView<IGoStoryButtonView>() : nullptr)
        button->SetButtonState(_storyUnlockService->IsLocked() || !_storyUnlockService->IsStoryUnlockTutorialShown());
}

/// The start tickets' flight to the status bar's counter, which counts up to 70; the tickets record is left alone.
Task<> SelectPopupTool::ShowStartResources() {
    const auto statusBar = _viewModel ? _viewModel->GetView<Screens::Components::IStatusBarWidgetView>() : nullptr;
    // The tests run from left to right, so TicketsView is only asked of an existing status bar. A
    // bar that is created but not in the Shown state is refused too, as the flight needs a counter
    // the player can see.
    if (!statusBar || !statusBar->TicketsView() || statusBar->ViewState() != Core::ViewSystem::ViewState::Shown) {
        _viewFactory->ShowNotice("The start tickets fly to the status bar's counter, which this screen does not show.");
        co_return;
    }
    const auto counter = statusBar->TicketsView();
    auto input = Make<Story::Special::StorySpecialStartResourcesInput>();
    input->ResourceTarget = counter.Get();
    // The icon's position is read once, when the view is opened; the input carries no later
    // movement of the bar.
    input->FinalPosition = counter->Icon()->Position();
    input->Count = 70;
    co_await _viewService->Show<Story::Special::IStorySpecialStartResourcesView>(input);
}

/// The panel alone: it shows what tickets would become, and credits nothing.
Task<> SelectPopupTool::ShowTicketsConversion() {
    // The input is left at its defaults, so the panel shows whatever amounts its own type starts
    // with.
    co_await _viewService->Show<Story::Special::IStorySpecialTicketsConversionView>(
        Make<Story::Special::StorySpecialConversionInput>());
}

}
