/*
 * Lets the mega boosters be driven by hand from the debug menu and shows their state as it
 * changes. UpdateDebugger is the hub: at wake-up and at each choice in a dropdown it destroys the
 * old views, sets the version in the service and builds the views for the chosen booster, handing
 * the controllers over through Setup. From then on a view redraws on the events it subscribed to,
 * and what changes with time alone is polled in a loop that runs until the view's token is
 * cancelled. Clicks go straight to the controllers.
 */
#include "game/features/in_game_debug/pages/mega_booster_page.h"

#include "core/fsm/states.h"
#include "core/services/persistence_service.h"
#include "engine/text/text.h"
#include "game/features/in_game_debug/enum_dropdown.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/fsm/state_machine.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(OpenPartsView);
REGISTER_TYPE(StreakView);
REGISTER_TYPE(ActivationStatusView);
REGISTER_TYPE(ChargersView);
REGISTER_TYPE(MegaBoosterProgressCleaner);
REGISTER_TYPE(MegaBoostersDebugTool);

using Core::Data::MegaBoosterVersion;
using Core::ResourceSystem::MegaBoosterType;

namespace {

/// "0:1:5:", the days, hours and minutes of what is left, to which the seconds and the state are added.
std::string DaysHoursMinutes(TimeSpan left) {
    // The sign is dropped from each part, so a time already past shows without a minus.
    return Format("{0}:", std::abs(left.Days())) + Format("{0}:", std::abs(left.Hours())) +
           Format("{0}:", std::abs(left.Minutes()));
}

/// One option a member, in value order; the option's index maps to the member.
template <NamedEnum E>
std::vector<std::string> Options(std::map<int, E>& byIndex) {
    std::vector<std::string> options;
    for (const E value : EnumValues<E>()) {
        // The size before the push is the index that the text is about to get: 0 for the first
        // member, 1 for the second. Pushing first would shift every key by one.
        byIndex[static_cast<int>(options.size())] = value;
        options.push_back(ToString(value));
    }
    return options;
}

template <class E>
E Lookup(const std::map<int, E>& byIndex, int index, E otherwise) {
    const auto found = byIndex.find(index);
    return found == byIndex.end() ? otherwise : found->second;
}

}

// Each call subscribes again, so a view gets one call, right after UpdateDebugger makes it.
void OpenPartsView::Setup(Ref<MegaBoosters::MegaBoosterPartsController> controller) {
    _megaBoosterPartsController = std::move(controller);
    _megaBoosterPartsController->OnStatusChanged.Subscribe(this, &OpenPartsView::Refresh);
    _button->OnClick.Subscribe(this, [this] { _megaBoosterPartsController->OpenAndGetPartId(false); });
    Refresh();
}

void OpenPartsView::Refresh() {
    const auto& parts = _megaBoosterPartsController->GetPartsStatus();
    // The status holds one flag a part: true, false, true gives "Parts: 2/3".
    _text->SetText(Format("Parts: {0}/{1}", std::ranges::count(parts, true), parts.size()));
    _button->Interactable = !_megaBoosterPartsController->IsOpen();
}

void StreakView::Setup(Ref<MegaBoosters::MegaBoosterStreakController> controller) {
    _megaBoosterStreakController = std::move(controller);
    _megaBoosterStreakController->OnStatusChanged.Subscribe(this, &StreakView::Refresh);
    _addButton->OnClick.Subscribe(this, [this] { _megaBoosterStreakController->AddStreak(false); });
    _resetButton->OnClick.Subscribe(this, [this] { _megaBoosterStreakController->ResetStreak(false); });
    Refresh();
}

void StreakView::Refresh() {
    int current = 0;
    int target = 0;
    _megaBoosterStreakController->GetProgress(current, target);
    _streakText->SetText(Format("Streak: {0}/{1}", current, target));
}

void ActivationStatusView::Setup(Ref<MegaBoosters::MegaBoosterChargerController> controller) {
    _megaBoosterChargerController = std::move(controller);
    // The controller is stored first, as the loop reads it on its first pass. The task isn't
    // awaited: Setup returns while the loop goes on until WhenDestroyed cancels the token.
    StatusLoop(_cancellationTokenSource.Token());
}

void ActivationStatusView::WhenDestroyed() {
    // Cancelled before it goes, so that the loop never writes to a destroyed view.
    _cancellationTokenSource.Cancel();
}

std::string ActivationStatusView::ActivationText(bool activated, TimeSpan left) {
    if (!activated)
        return "(Disabled)";
    return DaysHoursMinutes(left) + Format("{0} (Activated)", std::abs(left.Seconds()));
}

Task<> ActivationStatusView::StatusLoop(CancellationToken token) {
    while (!token.IsCancelled()) {
        // Both values are asked for anew on each pass, so an activation made through ChargersView
        // shows here with no event between the two views.
        _text->SetText(ActivationText(
            _megaBoosterChargerController->IsActivated(),
            TimeBetween(GameClock::UtcNow(), _megaBoosterChargerController->GetActivationExpirationDate())));
        // The wait gives control back between passes; without it the loop would hold its thread
        // for good.
        co_await Delay(1, token);
    }
}

void ChargersView::Setup(Ref<MegaBoosters::MegaBoosterPartsController> parts,
                         Ref<MegaBoosters::LittleChargeController> little, Ref<MegaBoosters::BigChargeController> big,
                         Ref<ProgressSystem::IEnergyProgress> energy) {
    _megaBoosterPartsController = std::move(parts);
    _littleChargeController = std::move(little);
    _bigChargeController = std::move(big);
    _energyProgress = std::move(energy);
    _activateBigChargerButton->OnClick.Subscribe(this, [this] {
        // Asked again at the click, since the button may show the state of the last refresh.
        if (_bigChargeController->CanActivate())
            _bigChargeController->TryActivate();
        RefreshButtons();
    });
    _activateLittleChargerButton->OnClick.Subscribe(this, [this] {
        if (_littleChargeController->CanActivate())
            _littleChargeController->TryActivate();
        RefreshButtons();
    });
    _energyProgress->OnEnergyChanged.Subscribe(this, [this](int) { RefreshButtons(); });
    _megaBoosterPartsController->OnStatusChanged.Subscribe(this, &ChargersView::RefreshButtons);
    // Written once: a price that changes later shows only in a view built anew.
    _bigBoosterEnergyPrice->SetText(Format("{0} (Energy)", _bigChargeController->ActivationCostInEnergyPoints()));
    LittleChargeLoop(_cancellationTokenSource.Token());
    RefreshButtons();
}

void ChargersView::WhenDestroyed() {
    _cancellationTokenSource.Cancel();
}

// Both buttons follow CanActivate alone. Clicks, energy, parts and the loop all come here, so no
// caller keeps a state of its own.
void ChargersView::RefreshButtons() {
    _activateBigChargerButton->Interactable = _bigChargeController->CanActivate();
    _activateLittleChargerButton->Interactable = _littleChargeController->CanActivate();
}

Task<> ChargersView::LittleChargeLoop(CancellationToken token) {
    while (!token.IsCancelled()) {
        const DateTime expiration = _littleChargeController->GetExpirationTime();
        const TimeSpan left = TimeBetween(GameClock::UtcNow(), expiration);
        // At zero or below the charge counts as ready, so the time is printed only while positive:
        // 1 hour, 5 minutes and 9 seconds give "0:1:5:9 (Reload)".
        _littleChargeStatusText->SetText(left > TimeSpan::Zero()
                                             ? DaysHoursMinutes(left) + Format("{0} (Reload)", std::abs(left.Seconds()))
                                             : std::string("(Ready to use)"));
        // A reload ends by time passing, and Setup subscribes to no event for it, so the loop
        // refreshes the buttons too.
        RefreshButtons();
        co_await Delay(1, token);
    }
}

void MegaBoosterProgressCleaner::WhenCreated() {
    _button->OnClick.Subscribe(this, [this] { Clean(); });
}

// The order matters: the records are cleared before the save, so that the cleared state is what is
// stored, and the restart waits for the save to finish.
Task<> MegaBoosterProgressCleaner::Clean() {
    _megaBoosterProgress->ClearData();
    co_await _persistenceService->SaveProgress(Core::Services::SaveScope::AllOverServer);
    FSM::GoInitialization(_stateMachine, {.Reinitialize = true, .ClearPrefs = false});
}

void MegaBoostersDebugTool::OnAwake() {
    DebugToolBase::OnAwake();
    _dropDownListMegaBoosterType->AddOptions(Options(_megaBoosterTypes));
    _dropDownListTestVersion->AddOptions(Options(_megaBoosterVersions));
    // Version B and the totem.
    _dropDownListTestVersion->SetValueWithoutNotify(1);
    // Index 1 is the second member in value order, so a member added before it would move the
    // preset.
    _dropDownListMegaBoosterType->SetValueWithoutNotify(1);
    _dropDownListMegaBoosterType->OnValueChanged.Subscribe(this, [this](int) { UpdateDebugger(); });
    _dropDownListTestVersion->OnValueChanged.Subscribe(this, [this](int) { UpdateDebugger(); });
    UpdateDebugger();
}

void MegaBoostersDebugTool::UpdateDebugger() {
    for (const Handle<Node>& view : _views)
        if (view)
            view->Destroy();
    _views.clear();
    // The version is set before any controller is asked for, and even when no booster is chosen.
    _megaBoosterService->SetupVersion(
        Lookup(_megaBoosterVersions, _dropDownListTestVersion->Value(), MegaBoosterVersion::A));
    const MegaBoosterType type =
        Lookup(_megaBoosterTypes, _dropDownListMegaBoosterType->Value(), MegaBoosterType::None);
    if (type == MegaBoosterType::None)
        return;
    const auto parts = _megaBoosterService->GetMegaBoosterPartsController(type);
    // Without a parts controller nothing is built, not even the cleaner.
    if (!parts)
        return;
    // Each node is recorded, so that the next update can destroy it.
    auto make = [this](const Template& view) {
        const Handle<Node> node = view.Instantiate(_uiRoot.Get());
        _views.push_back(node);
        return node;
    };
    make(_partsTemplate)->GetComponent<OpenPartsView>()->Setup(parts);
    // The service is asked, not the dropdown, so the views match the version in force. Any version
    // but B gets the views of the else branch.
    if (_megaBoosterService->GetVersion() == MegaBoosterVersion::B) {
        make(_streakTemplate)
            ->GetComponent<StreakView>()
            ->Setup(_megaBoosterService->GetMegaBoosterStreakController(type));
    } else {
        make(_statusTemplate)
            ->GetComponent<ActivationStatusView>()
            ->Setup(_megaBoosterService->GetMegaBoosterChargerController(type));
        make(_chargersTemplate)
            ->GetComponent<ChargersView>()
            ->Setup(parts, _megaBoosterService->GetLittleChargeController(type),
                    _megaBoosterService->GetBigChargeController(type), _energyProgress.Get());
    }
    // Needs no Setup: it injects its services and hooks its button up in WhenCreated.
    make(_cleanerTemplate);
}

}
