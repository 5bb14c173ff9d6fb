/*
 * Declares the giveout page of the debug menu: rows that change one resource each, and a button
 * that opens all avatars. A row holds the settings and widgets, while its action holds the game
 * services and does the work; the two exchange a small record of type, amount and timer flag. The
 * page presenter only passes a refresh on to its tools.
 */
#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"

#include <functional>
#include <map>

namespace Pelagrin {
class TextField;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ICoinProgress;
class IHealthProgress;
class IEnergyProgress;
class ITicketsProgress;
class IStarBoxProgress;
class ICompetitionEventProgress;
}
namespace Mahjong::API {
class IBoosterProgress;
}
namespace Pelagrin::Game::Features::StarBox {
class IStarBoxDebugService;
}
namespace Pelagrin::Game::Features::DailyRewards {
class IDailyRewardDebugService;
}
namespace Pelagrin::Game::Features::Events {
class ISoloBasicEventDebugService;
class ICompetitionEventDebugService;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class IntFormatter;
class InGameDebugViewFactory;

// Bomb to Hand must stay 4 to 7 without a gap: the booster test is a range check, and the
// conversion to a game booster subtracts the value from 8.
ENUM(DebugResourceType, None = 0, Coins = 1, Stars = 2, Lives = 3, Bomb = 4, Propeller = 5, Boomerang = 6, Hand = 7,
     TimeControl = 9, Energy = 10, SoloBasicEventResource = 11, SoloBasicEventStage = 12, CompetitionEvent = 13,
     Tickets = 14, DailyRewardMothDays = 15);

struct DebugAddResourcesData {
    DebugResourceType Type = DebugResourceType::None;
    /// A count, or minutes when `IsTimer`.
    int Amount = 0;
    // Read only for Lives; other types treat the amount as a count even when this is set.
    bool IsTimer = false;
};

/// Gives or takes one resource through the records that the game itself uses.
class AddResourcesAction final : public IDebugParamAction<DebugAddResourcesData> {
public:
    // Passed along with coin and booster grants as their source.
    static constexpr const char* SOURCE_TYPE = "debug";

    AddResourcesAction();
    void Invoke(DebugAddResourcesData data) override;
    // Returns 0 for types whose amount cannot be read here, which callers cannot tell apart from a
    // real zero.
    int GetCurrentValue(DebugResourceType type) const;

private:
    void AddHearts();
    void UpdateStatusBar(DebugResourceType type) const;

    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<ProgressSystem::ITicketsProgress> _ticketsProgress;
    Inject<::Mahjong::API::IBoosterProgress> _boosterProgress;
    Inject<ProgressSystem::IStarBoxProgress> _starBoxProgress;
    Inject<StarBox::IStarBoxDebugService> _starBoxDebugService;
    Inject<DailyRewards::IDailyRewardDebugService> _dailyRewardDebugService;
    Inject<Events::ISoloBasicEventDebugService> _soloBasicEventDebugService;
    Inject<Events::ICompetitionEventDebugService> _competitionEventDebugService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<InGameDebugViewFactory> _viewFactory;
    // This and _isTimer are the arguments of the handler that runs next. Invoke overwrites them on
    // each call with a type other than None.
    int _resourceAmount = 0;
    bool _isTimer = false;
    // Filled once in the constructor. The handlers point back to this object, so a copy of the map
    // would still act on the original.
    std::map<DebugResourceType, std::function<void()>> _actionDictionary;
};

/// One resource's row: its amount in a field, and full, plus, minus, zero and timer buttons.
class DebugAddResourcesTool final : public DebugParamToolBase<AddResourcesAction, DebugAddResourcesData> {
public:
    void Invoke(DebugAddResourcesData data) override;
    void RefreshView() override;

private:
    void OnAwake() override;
    // The button and field handlers use this row, so they must be gone before it is.
    void WhenDestroyed() override { _listening.Dispose(); }
    void SetText();
    void Subscribe();
    void ApplyResources(int value, bool isTimer);
    void ApplyTimer(int minutes);
    void ChangeResources(int target);
    void OnInputField(const std::string& text);
    void ShowCurrent();

    DebugResourceType _resourceType = DebugResourceType::None;
    int _fullButtonValue = 0;
    int _addButtonValue = 0;
    // Expected to be zero or negative, as it is added to the amount held. It is both the step of
    // the minus button and the lowest amount that ApplyResources lets through: with -5, a value of
    // -8 would become -5.
    int _minusButtonValue = 0;
    // In minutes, sent to the action unchanged.
    int _addTimerValue = 15;
    int _removeTimerValue = 15;
    Handle<TextField> _inputFieldAction;
    Handle<Text> _addFullText;
    Handle<Text> _addText;
    Handle<Text> _minusText;
    Handle<Button> _zeroButton;
    Handle<Button> _minusOneButton;
    Handle<Button> _plusOneButton;
    Handle<Button> _fullButton;
    Handle<Button> _addTimerButton;
    Handle<Button> _removeTimerButton;
    // May be null; the labels then show the plain absolute number.
    Ref<IntFormatter> _intFormatter;
    // The last request sent to the action, rebuilt before each call.
    DebugAddResourcesData _data;
    DisposableGroup _listening;

    // Lists the settings and widgets of the row. The last request and the subscriptions are left
    // out because the row creates them while it runs.
    FIELDS(_resourceType, _fullButtonValue, _addButtonValue, _minusButtonValue, _addTimerValue, _removeTimerValue,
           _inputFieldAction, _addFullText, _addText, _minusText, _zeroButton, _minusOneButton, _plusOneButton,
           _fullButton, _addTimerButton, _removeTimerButton, _intFormatter);
};

class OpenAvatarsAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<Player::IAvatarService> _avatarService;
};

class OpenAvatarsTool final : public DebugButtonTool<OpenAvatarsAction> {};

class DebugGiveoutPagePresenter final : public DebugPagePresenterBase {
public:
    void RefreshView() override;

private:
    // Empty entries are allowed and are skipped on refresh.
    std::vector<Handle<DebugAddResourcesTool>> _addResourcesTools;
    Handle<OpenAvatarsTool> _openAvatarsTool;

    FIELDS(_addResourcesTools, _openAvatarsTool);
};

}
