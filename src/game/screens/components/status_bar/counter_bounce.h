#pragma once

#include "engine/tween/tween.h"

namespace Pelagrin::Game::Screens::Components {

/// Swells a counter and lets it back. A bounce that still runs is finished first, so that they never add up.
inline void Bounce(Node& counter) {
    Tweens::CompleteAll(counter);
    Tweens::Scale(counter, 1.1f, 0.1f).SetLoops(2, LoopType::Yoyo);
}

}
