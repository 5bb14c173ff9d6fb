#pragma once

namespace Pelagrin {

/// The engine's side of tweens.
class TweenSystem {
public:
    /// Tweens started from within it first move in the next frame.
    static void Update();
    /// Forgets every tween, without callbacks.
    static void Clear();
    static int ActiveCount();
};

}
