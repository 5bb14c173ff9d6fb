#pragma once

#include "game/features/in_game_debug/debug_services.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_sequence.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Screens::Main {

/// Puts everything that wants the player's attention after a level in one order, and runs it a step at a time through
/// the gate. It also decides how much of the screen can be touched meanwhile. The steps, their order and the questions
/// that block the whole screen are those of `main_screen_sequence.h`.
class MainScreenHooksListenerRule final : public Core::IMainScreenHooks {
public:
    void MainScreenShownAfterMahjong() override;
    void MainScreenShownAfterStory() override;

private:
    void BeginVisit();
    bool ShouldBlockWholeScreen();

    Inject<SignalBus> _signalBus;
    Inject<Features::InGameDebug::IAutoPlayer> _autoPlayer;

    /// Made in this rule's scope on its first visit.
    std::vector<Ref<IScreenBlockingQuestion>> _questions;
    std::vector<Ref<MainScreenStep>> _stepsAfterLevel;
    std::vector<Ref<MainScreenStep>> _stepsAfterStory;

    /// Of this visit's steps. A tap on play or story cancels it.
    CancellationSource _cancellationTokenSource;
    DisposableGroup _buttonSubscriptions;
};

}
