#pragma once

#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/fsm/state_machine.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_signals.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Screens::Main {

/// Opens and leaves the main screen for the game state, and applies the signals that lock it.
class MainScreenRule final : public IDisposable {
public:
    /// After a puzzle and at start-up it is left to the hooks to unlock the screen. The opening is for the game state's
    /// `entry`: it shows nothing once that has ended.
    Task<> OpenMainScreen(FSM::StateName previousStateName, bool spawnWithoutShowing, CancellationToken entry);
    void MainScreenOpened(FSM::StateName previousStateName);
    /// Ends one visit: the screen can be opened again afterwards.
    void Dispose() override;

private:
    void Subscribe();
    void CallHooks(void (Core::IMainScreenHooks::*hook)());
    Task<> HideMainScreen();
    Task<> SwitchToStoryScreen();
    void ChangeScreensInteractableState(const MainScreenSignals::ChangeInteractableState& signal);
    void UnlockOnly(const MainScreenSignals::UnlockOnlyGroups& signal);

    Inject<IViewService> _viewService;
    Inject<FSM::IStateMachine> _stateMachine;
    Inject<SignalBus> _signalBus;
    Inject<ViewModel> _viewModel;
    Inject<Core::MainScreenModel> _model;
    InjectAll<Core::IMainScreenHooks> _hooks;
    bool _isSubscribed = false;
};

struct MainScreenInstaller {
    static void Install(Container& container);
};

}
