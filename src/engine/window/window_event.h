#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/math.h"

namespace Pelagrin {

/// Something the player or the desktop did to the window.
struct WindowEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text,
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Resized,
        Quit,
    };

    Kind Type = Kind::Quit;
    /// Pointer and wheel events: in pixels from the top left.
    Vec2 Position{0, 0};
    /// Wheel events: notches, positive to the right and away from the player.
    Vec2 Scroll{0, 0};
    /// Key events: the key's name ("Escape", "Backspace", "Return", "Left", "A"). Text events: what was typed.
    std::string Text;
    /// Pointer events: none for the mouse and the first finger; a further finger has an identity while it is down.
    std::optional<std::int64_t> ExtraFinger;
};

}
