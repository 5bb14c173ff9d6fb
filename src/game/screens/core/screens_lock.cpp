/*
 * Sends one interactable flag to both the main and the story screen; a lock sends false when built
 * and true when destroyed, unless it was handed over.
 */
#include "game/screens/core/screens_lock.h"

#include "game/screens/main/main_screen_signals.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Screens::Core {

void SetScreensInteractable(Borrowed<SignalBus> signalBus, bool interactable) {
    signalBus->Fire(Main::MainScreenSignals::ChangeInteractableState{interactable});
    signalBus->Fire(StoryScreenSignals::ChangeInteractableState{interactable});
}

ScreensLock::ScreensLock(Borrowed<SignalBus> signalBus) : _signalBus(signalBus.Get()) {
    SetScreensInteractable(_signalBus, false);
}

ScreensLock::~ScreensLock() {
    // Null after HandOver(), so nothing is unlocked here.
    if (_signalBus)
        RunGuarded([this] { SetScreensInteractable(_signalBus, true); });
}

}
