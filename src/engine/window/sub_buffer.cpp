#include "engine/window/sub_buffer.h"

// The window system's own types, which the video library's window information is given in.
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <sstream>
#include <string>

namespace Pelagrin {

namespace {

using QueryExtensions = const char* (*)(Display* display, int screen);
using CurrentDrawable = Drawable (*)();
using CopySubBuffer = void (*)(Display* display, Drawable drawable, int x, int y, int width, int height);
using GetGeometry = decltype(&XGetGeometry);

/// From the window system's library that the video library has loaded already.
GetGeometry FindGetGeometry() {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return library ? reinterpret_cast<GetGeometry>(dlsym(library, "XGetGeometry")) : nullptr;
}

template <class Function>
Function Find(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

bool Lists(const char* extensions, const std::string& name) {
    std::istringstream words(extensions ? extensions : "");
    for (std::string word; words >> word;) {
        if (word == name)
            return true;
    }
    return false;
}

}

std::unique_ptr<SubBufferCopy> SubBufferCopy::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    // The video library may have made the context with EGL instead, which has no such copy: then the window is not
    // GLX's current drawable.
    const auto query = Find<QueryExtensions>("glXQueryExtensionsString");
    const auto current = Find<CurrentDrawable>("glXGetCurrentDrawable");
    const auto copy = Find<CopySubBuffer>("glXCopySubBufferMESA");
    const GetGeometry geometry = FindGetGeometry();
    Display* display = info.info.x11.display;
    if (!query || !current || !copy || !geometry || current() != info.info.x11.window ||
        !Lists(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::unique_ptr<SubBufferCopy>(new SubBufferCopy(
        display, info.info.x11.window, reinterpret_cast<AnyFunction>(copy), reinterpret_cast<AnyFunction>(geometry)));
}

bool SubBufferCopy::Present(const std::vector<PixelBox>& parts, int width, int height) const {
    auto* display = static_cast<Display*>(_display);
    // Asked after the frame's drawing, which took the back buffer's size from the window: a window resized since
    // the frame began is seen here.
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned shownWidth = 0;
    unsigned shownHeight = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!reinterpret_cast<GetGeometry>(_geometry)(display, _drawable, &root, &x, &y, &shownWidth, &shownHeight, &border,
                                                  &depth) ||
        shownWidth != static_cast<unsigned>(width) || shownHeight != static_cast<unsigned>(height))
        return false;
    const auto copy = reinterpret_cast<CopySubBuffer>(_copy);
    for (const PixelBox& part : parts)
        copy(display, _drawable, part.X, part.Y, part.Width, part.Height);
    return true;
}

}
