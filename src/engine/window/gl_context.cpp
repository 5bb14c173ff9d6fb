#include "engine/window/gl_context.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace Pelagrin {

namespace {

constexpr int PreferredHeight = 1280;
/// Mesa's software rasteriser starts a thread for every core. On a machine of many cores the few parts of a frame that
/// changed are shared out among so many that handing them over costs more than drawing them, and the process keeps
/// far more cores busy for the same frames. A setting of the user's own stays.
constexpr unsigned MostRasteriserThreads = 6;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + " (" + SDL_GetError() + ")");
}

int HeightThatFitsTheDesktop() {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
        return PreferredHeight;
    }
    return std::min(PreferredHeight, desktop.h * 9 / 10) / 16 * 16;
}

}

GlContext::GlContext() {
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(std::min(cores, MostRasteriserThreads)).c_str(), 0);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("No display is available");
    }
}

GlContext::~GlContext() {
    if (_context) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GlContext> GlContext::OnDisplay(const std::string& title) {
    // Where Wayland cannot be, merely trying it prints an error of its own.
    if (!SDL_getenv("XDG_RUNTIME_DIR") && !SDL_getenv("WAYLAND_DISPLAY")) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen", SDL_HINT_DEFAULT);
    }
    std::unique_ptr<GlContext> context(new GlContext);
    // Without a display the library falls back to drivers that show nothing.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
        throw std::runtime_error("No display is available");
    }
    const int height = HeightThatFitsTheDesktop();
    context->Open(title, height * 9 / 16, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    return context;
}

std::unique_ptr<GlContext> GlContext::Offscreen() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Nothing reads events here, so an interrupt must keep its usual meaning.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::unique_ptr<GlContext> context(new GlContext);
    context->Open("", 16, 16, SDL_WINDOW_HIDDEN);
    return context;
}

void GlContext::Open(const std::string& title, int width, int height, unsigned flags) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE}) {
        SDL_GL_SetAttribute(channel, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags | SDL_WINDOW_OPENGL);
    _context = _window ? SDL_GL_CreateContext(_window) : nullptr;
    if (!_context) {
        Fail("OpenGL ES 3 is not available");
    }
}

}
