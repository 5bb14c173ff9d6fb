#pragma once

#include "core/solo/solo_thread.h"

namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}

namespace Pelagrin::Core::Solo {

/// The turn of a popup that comes by itself (a new day, an event that starts while the player looks): its place at
/// the gate, once no popup is shown. Such popups come one at a time, each after the one open, and after whatever the
/// gate runs already. Never await it from inside a turn of the same gate.
Task<SoloControl> AwaitQuietTurn(Ref<ISoloThread> gate, Ref<ViewSystem::ViewModel> views);

}
