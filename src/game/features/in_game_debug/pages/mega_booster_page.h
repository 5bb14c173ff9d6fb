/*
 * Declares the debug menu's tool for mega boosters and the views it is made of. The tool builds
 * the views from templates and keeps them until the next choice; most get their controllers
 * through Setup, which must come before they have anything to show, while the cleaner injects what
 * it needs. The views keep no copy of the game's state, only the controllers that answer for it.
 * The two views that show a running time each own a cancellation source, which ends their loop
 * when they are destroyed.
 */
#pragma once

#include "core/data/remote/mega_booster_config.h"
#include "core/resource_system/resource_type.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "runtime/date_time.h"
#include "runtime/task.h"

#include <map>

namespace Pelagrin::Core::Services {
class IPersistenceService;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IEnergyProgress;
class IMegaBoosterProgress;
}
namespace Pelagrin::Game::Features::MegaBoosters {
class IMegaBoosterService;
class MegaBoosterPartsController;
class MegaBoosterStreakController;
class MegaBoosterChargerController;
class LittleChargeController;
class BigChargeController;
}

namespace Pelagrin::Game::Features::InGameDebug {

class DebugDropdown;

class MegaBoostersAction final : public IDebugAction {
public:
    // The tool works through its dropdowns and views, so the action that its base class takes has
    // nothing to do.
    void Invoke() override {}
};

/// The parts found so far, and a button that finds the next one.
class OpenPartsView final : public Component {
public:
    void Setup(Ref<MegaBoosters::MegaBoosterPartsController> controller);

private:
    void Refresh();

    Handle<Text> _text;
    Handle<Button> _button;
    Ref<MegaBoosters::MegaBoosterPartsController> _megaBoosterPartsController;

    FIELDS(_text, _button);
};

/// Version B: the levels won in a row.
class StreakView final : public Component {
public:
    void Setup(Ref<MegaBoosters::MegaBoosterStreakController> controller);

private:
    void Refresh();

    Handle<Button> _addButton;
    Handle<Button> _resetButton;
    Handle<Text> _streakText;
    Ref<MegaBoosters::MegaBoosterStreakController> _megaBoosterStreakController;

    FIELDS(_addButton, _resetButton, _streakText);
};

/// Version A: how long the activation window stays open.
class ActivationStatusView final : public Component {
public:
    void Setup(Ref<MegaBoosters::MegaBoosterChargerController> controller);
    /// "1:2:3:4 (Activated)" for what is left of an activation, else "(Disabled)".
    static std::string ActivationText(bool activated, TimeSpan left);

private:
    void WhenDestroyed() override;
    Task<> StatusLoop(CancellationToken token);

    Handle<Text> _text;
    // One source per view, so destroying a view ends its own loop and no other.
    CancellationSource _cancellationTokenSource;
    Ref<MegaBoosters::MegaBoosterChargerController> _megaBoosterChargerController;

    FIELDS(_text);
};

/// Version A: the little charge, which reloads, and the big one, paid in energy.
class ChargersView final : public Component {
public:
    void Setup(Ref<MegaBoosters::MegaBoosterPartsController> parts, Ref<MegaBoosters::LittleChargeController> little,
               Ref<MegaBoosters::BigChargeController> big, Ref<ProgressSystem::IEnergyProgress> energy);

private:
    void WhenDestroyed() override;
    Task<> LittleChargeLoop(CancellationToken token);
    void RefreshButtons();

    Handle<Button> _activateLittleChargerButton;
    Handle<Button> _activateBigChargerButton;
    Handle<Text> _littleChargeStatusText;
    Handle<Text> _bigBoosterEnergyPrice;
    Ref<ProgressSystem::IEnergyProgress> _energyProgress;
    Ref<MegaBoosters::BigChargeController> _bigChargeController;
    Ref<MegaBoosters::LittleChargeController> _littleChargeController;
    // Kept for its OnStatusChanged alone: the buttons are refreshed when the parts change.
    Ref<MegaBoosters::MegaBoosterPartsController> _megaBoosterPartsController;
    CancellationSource _cancellationTokenSource;

    FIELDS(_activateLittleChargerButton, _activateBigChargerButton, _littleChargeStatusText, _bigBoosterEnergyPrice);
};

/// Clears every mega booster's record, uploads the progress and starts the game over.
class MegaBoosterProgressCleaner final : public Component {
private:
    void WhenCreated() override;
    Task<> Clean();

    Handle<Button> _button;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<ProgressSystem::IMegaBoosterProgress> _megaBoosterProgress;

    FIELDS(_button);
};

/// Chooses the mega booster and its version, and shows that version's views. Waking it switches the game to version B.
class MegaBoostersDebugTool final : public DebugToolBase<MegaBoostersAction> {
private:
    void OnAwake() override;
    // Rebuilds from nothing instead of adjusting what is there, so it may be called after any
    // change of either dropdown.
    void UpdateDebugger();

    Handle<DebugDropdown> _dropDownListMegaBoosterType;
    Handle<DebugDropdown> _dropDownListTestVersion;
    // Parent of all the views that the tool makes.
    Handle<Node> _uiRoot;
    // Parts and cleaner serve both versions; status and chargers are for A, the streak for B.
    Template _partsTemplate;
    Template _statusTemplate;
    Template _chargersTemplate;
    Template _streakTemplate;
    Template _cleanerTemplate;
    // The nodes made by the last update; the next one destroys them and empties the list.
    std::vector<Handle<Node>> _views;
    // From a dropdown's index to the member. Filled in OnAwake in the same pass that makes the
    // option texts, which keeps the two in step.
    std::map<int, Core::ResourceSystem::MegaBoosterType> _megaBoosterTypes;
    std::map<int, Core::Data::MegaBoosterVersion> _megaBoosterVersions;
    // Not used by the tool itself, only handed on to ChargersView.
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<MegaBoosters::IMegaBoosterService> _megaBoosterService;

    FIELDS(_dropDownListMegaBoosterType, _dropDownListTestVersion, _uiRoot, _partsTemplate, _statusTemplate,
           _chargersTemplate, _streakTemplate, _cleanerTemplate);
};

}
