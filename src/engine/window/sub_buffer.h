#pragma once

#include <memory>
#include <vector>

#include "engine/render/graphics_device.h"

struct SDL_Window;

namespace Pelagrin {

/// Puts parts of the window's back buffer on the screen without a swap, where its OpenGL offers that (Mesa's GLX
/// on X11). The back buffer then keeps its pixels, and the screen outside the parts what it showed.
class SubBufferCopy {
public:
    /// Nothing where the window's context cannot copy parts, so that it swaps as usual. Its context must be current.
    static std::unique_ptr<SubBufferCopy> For(SDL_Window* window);

    /// The parts, in whole pixels from the bottom left, as `GraphicsDevice::Show` put them in the back buffer of a
    /// window of that size. False, having put nothing, when the window has another size by now: the back buffer
    /// follows the window as it is drawn, and a part beyond it would be an error that ends the process.
    bool Present(const std::vector<PixelBox>& parts, int width, int height) const;

private:
    /// The window system's types stay in the source.
    using AnyFunction = void (*)();

    SubBufferCopy(void* display, unsigned long drawable, AnyFunction copy, AnyFunction geometry)
        : _display(display), _drawable(drawable), _copy(copy), _geometry(geometry) {}

    void* _display;
    unsigned long _drawable;
    AnyFunction _copy;
    AnyFunction _geometry;
};

}
