/*
 * Turns taps and typed numbers on a debug page into grants or removals of player resources. A row
 * works out a signed amount or a number of minutes, packs it with its resource type and hands it
 * to its action, which stores the amount and the timer flag and then runs the handler registered
 * for that type. After a change the row reads the value back from the action and writes it into
 * its field. Coins, energy and tickets also push their new total to the status bar, if there is
 * one.
 */
#include "game/features/in_game_debug/pages/giveout_page.h"

#include "core/views/view_model.h"
#include "engine/text/text.h"
#include "engine/ui/text_field.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/events/solo_basic_event_debug_service.h"
#include "game/features/in_game_debug/debug_activation.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/star_box/star_box.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "puzzle/api/progress.h"
#include "runtime/type_registry.h"

#include <charconv>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(DebugAddResourcesTool);
REGISTER_TYPE(OpenAvatarsTool);
REGISTER_TYPE(DebugGiveoutPagePresenter);

using ::Mahjong::API::BoosterType;
using Screens::Components::IStatusBarWidgetView;

namespace {

/// The booster of a debug type: Bomb 4 is Bomb, Propeller 5 Shuffle, Boomerang 6 Boomerang, Hand 7 Glove.
BoosterType BoosterOf(DebugResourceType type) {
    // Subtracting from 8 reverses the order: 4 stays 4, 5 gives 3, 6 gives 2 and 7 gives 1. The
    // formula holds only for types 4 to 7, so a caller with an arbitrary type has to test
    // IsBooster first.
    return static_cast<BoosterType>(8 - static_cast<int>(type));
}

bool IsBooster(DebugResourceType type) {
    return type >= DebugResourceType::Bomb && type <= DebugResourceType::Hand;
}

// Accepts the text only if the whole of it is one int: "12" gives 12, while "12a", " 12", "+12",
// empty text and a number too large for int give nothing. A leading minus is accepted, so the
// caller has to limit the range.
std::optional<int> ParseWhole(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

}

// The handlers take no arguments: they read _resourceAmount and _isTimer when they run, so Invoke
// must fill those first. They hold this object by pointer, so the action must stay at its address
// while they can still run. A type with no entry, such as TimeControl, does nothing.
AddResourcesAction::AddResourcesAction() {
    _actionDictionary = {
        {DebugResourceType::Coins,
         [this] {
             _coinProgress->AddCoins(_resourceAmount, SOURCE_TYPE);
             // Comes after the grant because the bar is given the total read back from the
             // progress object, not the amount added.
             UpdateStatusBar(DebugResourceType::Coins);
         }},
        {DebugResourceType::Stars, [this] { _starBoxDebugService->AddStars(_resourceAmount); }},
        {DebugResourceType::Lives, [this] { AddHearts(); }},
        {DebugResourceType::Energy,
         [this] {
             _energyProgress->AddEnergies(_resourceAmount);
             UpdateStatusBar(DebugResourceType::Energy);
         }},
        {DebugResourceType::SoloBasicEventResource, [this] { _soloBasicEventDebugService->AddItems(_resourceAmount); }},
        {DebugResourceType::SoloBasicEventStage, [this] { _soloBasicEventDebugService->AddStage(_resourceAmount); }},
        {DebugResourceType::CompetitionEvent,
         [this] {
             // The competition's rule counts points only for the competition that it tracks.
             if (_competitionEventProgress->GetEventType() == Core::Data::EventId::None)
                 return _viewFactory->ShowNotice("No competition runs now: there is nothing to add points to.");
             _competitionEventDebugService->AddPoints(_resourceAmount);
         }},
        {DebugResourceType::DailyRewardMothDays, [this] { _dailyRewardDebugService->AddItems(_resourceAmount); }},
        {DebugResourceType::Tickets,
         [this] {
             _ticketsProgress->AddTickets(_resourceAmount);
             UpdateStatusBar(DebugResourceType::Tickets);
         }},
    };
    for (const DebugResourceType type :
         {DebugResourceType::Bomb, DebugResourceType::Propeller, DebugResourceType::Boomerang, DebugResourceType::Hand})
        _actionDictionary[type] = [this, type] {
            _boosterProgress->AddBoosterCount(BoosterOf(type), _resourceAmount, SOURCE_TYPE);
        };
}

void AddResourcesAction::Invoke(DebugAddResourcesData data) {
    if (data.Type == DebugResourceType::None)
        return;
    _isTimer = data.IsTimer;
    _resourceAmount = data.Amount;
    if (const auto grant = _actionDictionary.find(data.Type); grant != _actionDictionary.end())
        grant->second();
}

// Only this handler looks at the timer flag; with it the amount is minutes, so 15 starts a free
// period of 15 minutes. Without it, 0 or more is added, -1 spends one heart, and -2 or lower
// empties the hearts whatever the exact number.
void AddResourcesAction::AddHearts() {
    if (_isTimer)
        _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(_resourceAmount));
    else if (_resourceAmount >= 0)
        _healthProgress->AddHealth(_resourceAmount);
    else if (_resourceAmount == -1)
        _healthProgress->UseHealth();
    else
        _healthProgress->MakeZero();
}

// Covers the three types whose handlers call it. A missing bar or counter is skipped, because the
// grant has already been made by then.
void AddResourcesAction::UpdateStatusBar(DebugResourceType type) const {
    const Handle<IStatusBarWidgetView> statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    if (!statusBar)
        return;
    if (type == DebugResourceType::Coins && statusBar->CoinView())
        statusBar->CoinView()->UpdateCounter(_coinProgress->GetCoins());
    if (type == DebugResourceType::Energy && statusBar->EnergyView())
        statusBar->EnergyView()->UpdateCounter(_energyProgress->GetEnergy());
    if (type == DebugResourceType::Tickets && statusBar->TicketsView())
        statusBar->TicketsView()->UpdateCounter(_ticketsProgress->GetTickets());
}

// The rows use this value to work out differences and to refuse steps below zero. A type without a
// count here, such as CompetitionEvent, gives 0: a minus step on it is dropped, and a typed 30 is
// added as 30.
int AddResourcesAction::GetCurrentValue(DebugResourceType type) const {
    switch (type) {
    case DebugResourceType::Coins:
        return _coinProgress->GetCoins();
    case DebugResourceType::Stars:
        return _starBoxProgress->GetStarsBoxProgress().StarsCount;
    case DebugResourceType::Lives:
        return _healthProgress->GetHealthStatus(true).Hearts;
    case DebugResourceType::Energy:
        return _energyProgress->GetEnergy();
    case DebugResourceType::Tickets:
        return _ticketsProgress->GetTickets();
    default:
        return IsBooster(type) ? _boosterProgress->GetBoostersCount(BoosterOf(type)).Count : 0;
    }
}

void DebugAddResourcesTool::OnAwake() {
    DebugParamToolBase::OnAwake();
    SetText();
    Subscribe();
    RefreshView();
}

void DebugAddResourcesTool::Invoke(DebugAddResourcesData data) {
    if (DevelopmentAction)
        DevelopmentAction->Invoke(data);
}

void DebugAddResourcesTool::RefreshView() {
    if (!DevelopmentAction)
        return;
    GetNode().SetActive(true);
    ShowCurrent();
}

void DebugAddResourcesTool::ShowCurrent() {
    if (_inputFieldAction && DevelopmentAction)
        _inputFieldAction->SetText(std::to_string(DevelopmentAction->GetCurrentValue(_resourceType)));
}

// The labels bring their own sign and the fallback format drops the value's, so a step of -5 reads
// "-5" and not "--5".
void DebugAddResourcesTool::SetText() {
    auto format = [this](int value) {
        return _intFormatter ? _intFormatter->Format(value) : std::to_string(std::abs(value));
    };
    if (_addFullText)
        _addFullText->SetText(_resourceType == DebugResourceType::Lives ? "FULL" : "+" + format(_fullButtonValue));
    if (_addText)
        _addText->SetText("+" + format(_addButtonValue));
    if (_minusText)
        _minusText->SetText("-" + format(_minusButtonValue));
}

// Each control is optional, so a row can leave out the buttons its resource has no use for. The
// subscriptions are kept in _listening, which is disposed when the row is destroyed.
void DebugAddResourcesTool::Subscribe() {
    auto bind = [this](const Handle<Button>& button, auto handler) {
        if (button)
            _listening.Add(button->OnClick.Subscribe(this, handler));
    };
    bind(_fullButton, [this] { ApplyResources(_fullButtonValue, false); });
    bind(_zeroButton, [this] { ChangeResources(0); });
    bind(_minusOneButton, [this] { ApplyResources(_minusButtonValue, false); });
    bind(_plusOneButton, [this] { ApplyResources(_addButtonValue, false); });
    bind(_addTimerButton, [this] { ApplyTimer(_addTimerValue); });
    bind(_removeTimerButton, [this] { ApplyTimer(_removeTimerValue); });
    if (_inputFieldAction) {
        // A tap on the field starts a new number; ending it empty shows the amount again.
        _listening.Add(_inputFieldAction->OnSelect.Subscribe(
            this, [this](const std::string&) { _inputFieldAction->SetText(""); }));
        _listening.Add(_inputFieldAction->OnEndEdit.Subscribe(this, &DebugAddResourcesTool::OnInputField));
    }
}

// With 3 held and a minus step of -5, the sum is -2, so the amount becomes 0 and nothing is taken;
// with 5 held the whole step goes through and leaves 0.
void DebugAddResourcesTool::ApplyResources(int value, bool isTimer) {
    if (!DevelopmentAction)
        return;
    int amount = std::max(value, _minusButtonValue);
    // A minus step never takes a resource below zero: it is dropped, not shortened.
    if (amount < 0 && DevelopmentAction->GetCurrentValue(_resourceType) + amount < 0)
        amount = 0;
    _data = {_resourceType, amount, isTimer};
    Invoke(_data);
    ShowCurrent();
}

// Minutes skip the checks of ApplyResources, since comparing them with the amount held would mean
// nothing.
void DebugAddResourcesTool::ApplyTimer(int minutes) {
    _data = {_resourceType, minutes, true};
    Invoke(_data);
    ShowCurrent();
}

// The action only understands differences, so the target is turned into one: with 120 held, a
// target of 50 sends -70 and a target of 0 sends -120. The minus step does not limit this path.
void DebugAddResourcesTool::ChangeResources(int target) {
    if (!DevelopmentAction)
        return;
    const int current = DevelopmentAction->GetCurrentValue(_resourceType);
    _data = {_resourceType, target < 1 ? -current : target - current, false};
    Invoke(_data);
    ShowCurrent();
}

void DebugAddResourcesTool::OnInputField(const std::string& text) {
    const std::optional<int> parsed = ParseWhole(text);
    if (!parsed) {
        ShowCurrent();
        return;
    }
    // A typed negative counts as zero, so "-5" empties the resource.
    const int value = std::max(*parsed, 0);
    ChangeResources(value);
    // ChangeResources has just written the value read back, which is 0 for types without a count.
    // Writing the typed number again keeps it visible for those too.
    if (_inputFieldAction)
        _inputFieldAction->SetText(std::to_string(value));
}

void OpenAvatarsAction::Invoke() {
    _avatarService->OpenAllAvatars();
}

void DebugGiveoutPagePresenter::RefreshView() {
    for (const Handle<DebugAddResourcesTool>& row : _addResourcesTools)
        if (row)
            row->RefreshView();
    if (_openAvatarsTool)
        _openAvatarsTool->RefreshView();
}

}
