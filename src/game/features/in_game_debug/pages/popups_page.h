/*
 * Declares the popup picker of the debug menu: the button component for one row, an action that
 * does nothing, and the tool that owns the list. The tool's work starts from OnAwake, which reads
 * the Entries table and creates buttons from a template. Since the base class is built on an
 * action type, the empty action only fills that place.
 */
#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "puzzle/api/booster_type.h"
#include "runtime/task.h"

namespace Pelagrin {
class SignalBus;
}

namespace Pelagrin::Game::Features::InGameDebug {
class InGameDebugViewFactory;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
class ViewModel;
}
namespace Pelagrin::Game::Features::Story {
class IStoryUnlockService;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
}
namespace Pelagrin::Game::Components {
class IBoxRewardService;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// One entry of the popup list.
class PopupButton final : public Component {
public:
    std::string PopupId;
    Handle<Text> PopupNameText;
    Handle<Pelagrin::Button> Button;

    // PopupId is not listed because it is filled in code when the button is created, while the
    // text and the button come from the template.
    FIELDS(Named("popupNameText", PopupNameText), Named("button", Button));
};

/// The picker keeps its behaviour in its tool.
class SelectPopupAction final : public IDebugParamAction<std::string> {
public:
    // Does nothing on purpose: a click calls a member function of SelectPopupTool directly, so no
    // string reaches this action from there.
    void Invoke(std::string) override {}
};

/// Lists the game's popups and opens the chosen one with an input made for showing it.
class SelectPopupTool final : public DebugParamToolBase<SelectPopupAction, std::string> {
public:
    using PopupDelegate = Task<> (SelectPopupTool::*)();

    /// The labels in list order.
    static const std::vector<std::pair<std::string, PopupDelegate>>& Entries();

private:
    void OnAwake() override;

    // This method and those below it down to ShowTicketsConversion are stored in Entries as
    // PopupDelegate pointers, so they share one form: no parameters and a Task<> result. Anything
    // a popup needs must come from a field or from the method's body.
    Task<> ShowAllPopupView();
    Task<> ShowBoxPopupView();
    Task<> ShowAccountDeletedPopupView();
    Task<> ShowAccountSettingsPopupView();
    Task<> ShowRateUsPopupView();
    Task<> ShowComingSoonPopupView();
    Task<> ShowNoConnectionPopupView();
    Task<> ShowComebackRewardPopupView();
    Task<> ShowHealthStorePopupView();
    Task<> ShowLoginPopupView();
    Task<> ShowLuckyCouponPopupView();
    Task<> ShowNoMoreEnergyPopupView();
    Task<> ShowNotificationsPermissionPopupView();
    Task<> ShowNotificationsSuggestionsPopupView();
    Task<> ShowPlayerCompensationPopupView();
    Task<> ShowPurchaseResultPopupView();
    Task<> ShowMenuPopupView();
    Task<> ShowUpdatePopupView();
    Task<> ShowBoosterPopupView();
    Task<> ShowStoryUnlockPopupView();
    Task<> ShowStartResources();
    Task<> ShowTicketsConversion();

    Handle<Node> _contentPanel;
    // Must produce a node with a PopupButton, as OnAwake asks for that component and uses it
    // without a test.
    Template _buttonTemplate;
    ::Mahjong::API::BoosterType _boosterType = ::Mahjong::API::BoosterType::Bomb;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Components::IBoxRewardService> _boxRewardService;
    Inject<Story::IStoryUnlockService> _storyUnlockService;
    Inject<SignalBus> _signalBus;
    Inject<InGameDebugViewFactory> _viewFactory;
    // May be null, unlike the plain Inject members as they are used here, so each use tests it
    // before asking for a view.
    InjectOptional<Core::ViewSystem::ViewModel> _viewModel;

    FIELDS(_contentPanel, _buttonTemplate, _boosterType);
};

}
