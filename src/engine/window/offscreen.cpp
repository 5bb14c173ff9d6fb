#include "engine/window/offscreen.h"

#include "engine/window/gl_context.h"

namespace Pelagrin {

GraphicsDevice& OffscreenDevice() {
    static const auto context = GlContext::Offscreen();
    // Never destroyed: the graphics driver may have shut down before static objects do.
    static auto* const device = new GraphicsDevice;
    return *device;
}

}
