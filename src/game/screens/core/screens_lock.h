#pragma once

#include "game/screens/core/core_names.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Screens::Core {

/// Switches the main screen, the status bar and the story screen on or off. Locks are not counted.
void SetScreensInteractable(Borrowed<SignalBus> signalBus, bool interactable);

/// Keeps the screens locked until it goes out of scope, so that a flow that fails leaves them usable.
class ScreensLock {
public:
    explicit ScreensLock(Borrowed<SignalBus> signalBus);
    ScreensLock(const ScreensLock&) = delete;
    ~ScreensLock();

    /// Leaves the unlocking to the flow that follows.
    void HandOver() { _signalBus = nullptr; }

private:
    Handle<SignalBus> _signalBus;
};

}
