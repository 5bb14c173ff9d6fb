#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Pelagrin {

/// The video system, a native window and its current OpenGL ES 3 context.
class GlContext {
public:
    /// Both throw a one-line message when there is no display or no OpenGL ES 3.
    static std::unique_ptr<GlContext> OnDisplay(const std::string& title);
    static std::unique_ptr<GlContext> Offscreen();

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    SDL_Window* NativeWindow() const { return _window; }

private:
    GlContext();
    void Open(const std::string& title, int width, int height, unsigned flags);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

}
