#include "engine/window/offscreen.h"

#include "engine/window/gl_context.h"

namespace Pelagrin {

GraphicsDevice& OffscreenDevice() {
    struct Offscreen {
        std::unique_ptr<GlContext> Context = GlContext::Offscreen();
        GraphicsDevice Device;
    };
    // Never destroyed: the graphics driver may shut down before static objects do, and leaks when it is unloaded.
    static auto* const offscreen = new Offscreen;
    return offscreen->Device;
}

}
