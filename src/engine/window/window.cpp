#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "engine/render/draw_data.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics_device.h"
#include "engine/render/page_cache.h"
#include "engine/render/shown_frame.h"
#include "engine/window/gl_context.h"
#include "engine/window/sub_buffer.h"

namespace Pelagrin {

namespace {

using Kind = WindowEvent::Kind;

constexpr std::chrono::nanoseconds FramePeriod{1'000'000'000 / 60};

WindowEvent EventOf(Kind kind, std::string text = {}) {
    WindowEvent event;
    event.Type = kind;
    event.Text = std::move(text);
    return event;
}

/// The desktop counts in points, which on a dense display are larger than pixels.
WindowEvent PointerEvent(Kind kind, SDL_Window* window, int x, int y) {
    int points = 1;
    int pixels = 1;
    SDL_GetWindowSize(window, &points, nullptr);
    SDL_GL_GetDrawableSize(window, &pixels, nullptr);
    const float density = static_cast<float>(pixels) / static_cast<float>(std::max(points, 1));
    WindowEvent event = EventOf(kind);
    event.Position = {static_cast<float>(x) * density, static_cast<float>(y) * density};
    return event;
}

std::optional<WindowEvent> Translate(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return EventOf(Kind::FocusGained);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return EventOf(Kind::FocusLost);
    case SDL_WINDOWEVENT_MINIMIZED:
        return EventOf(Kind::Minimized);
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        return EventOf(Kind::Restored);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return EventOf(Kind::Resized);
    default:
        return std::nullopt;
    }
}

/// SDL reports the first finger as the mouse too, so only the further ones are passed on.
std::optional<WindowEvent> Translate(const SDL_TouchFingerEvent& touch, Vec2 windowSize,
                                     std::optional<std::int64_t>& firstFinger) {
    if (SDL_GetTouchDeviceType(touch.touchId) != SDL_TOUCH_DEVICE_DIRECT)
        return std::nullopt;
    if (touch.type == SDL_FINGERDOWN && !firstFinger)
        firstFinger = touch.fingerId;
    if (firstFinger == touch.fingerId) {
        if (touch.type == SDL_FINGERUP)
            firstFinger.reset();
        return std::nullopt;
    }
    WindowEvent event = EventOf(Kind::PointerMove);
    if (touch.type != SDL_FINGERMOTION)
        event.Type = touch.type == SDL_FINGERDOWN ? Kind::PointerDown : Kind::PointerUp;
    event.Position = Vec2(touch.x, touch.y) * windowSize;
    event.ExtraFinger = touch.fingerId;
    return event;
}

std::optional<WindowEvent> Translate(const SDL_Event& event, SDL_Window* window) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) {
            return std::nullopt;
        }
        return PointerEvent(event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, window,
                            event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
        return PointerEvent(Kind::PointerMove, window, event.motion.x, event.motion.y);
    case SDL_MOUSEWHEEL: {
        WindowEvent wheel = PointerEvent(Kind::Wheel, window, event.wheel.mouseX, event.wheel.mouseY);
        wheel.Scroll = {event.wheel.preciseX, event.wheel.preciseY};
        return wheel;
    }
    case SDL_KEYDOWN:
        return EventOf(Kind::KeyDown, SDL_GetKeyName(event.key.keysym.sym));
    case SDL_KEYUP:
        return EventOf(Kind::KeyUp, SDL_GetKeyName(event.key.keysym.sym));
    case SDL_TEXTINPUT:
        return EventOf(Kind::Text, event.text.text);
    case SDL_WINDOWEVENT:
        return Translate(event.window);
    case SDL_QUIT:
        return EventOf(Kind::Quit);
    default:
        return std::nullopt;
    }
}

}

Window::Window(const std::string& title)
    : _context(GlContext::OnDisplay(title)), _device(std::make_unique<GraphicsDevice>()),
      _frameStart(std::chrono::steady_clock::now()), _shown(std::make_unique<ShownFrame>()),
      _subBuffer(SubBufferCopy::For(_context->NativeWindow())) {
    if (_subBuffer)
        _device->DrawOnScreen();
    SDL_SetWindowMinimumSize(_context->NativeWindow(), 216, 384);
    SDL_GL_SetSwapInterval(1);
}

Window::~Window() = default;

int Window::Width() const {
    int width = 0;
    SDL_GL_GetDrawableSize(_context->NativeWindow(), &width, nullptr);
    return width;
}

int Window::Height() const {
    int height = 0;
    SDL_GL_GetDrawableSize(_context->NativeWindow(), nullptr, &height);
    return height;
}

bool Window::IsMinimized() const {
    return (SDL_GetWindowFlags(_context->NativeWindow()) & SDL_WINDOW_MINIMIZED) != 0;
}

std::vector<WindowEvent> Window::PollEvents() {
    if (IsMinimized()) {
        SDL_WaitEvent(nullptr);
    }
    std::vector<WindowEvent> events;
    SDL_Event native;
    while (SDL_PollEvent(&native)) {
        if (native.type == SDL_WINDOWEVENT && native.window.event == SDL_WINDOWEVENT_EXPOSED)
            _shown->Forget();
        const bool isTouch =
            native.type == SDL_FINGERDOWN || native.type == SDL_FINGERMOTION || native.type == SDL_FINGERUP;
        if (auto event = isTouch ? Translate(native.tfinger, Vec2(Width(), Height()), _firstFinger)
                                 : Translate(native, _context->NativeWindow())) {
            events.push_back(std::move(*event));
        }
    }
    return events;
}

void Window::Present(const DrawList& frame) {
    if (std::exchange(_hasPresented, true)) {
        PreloadAPage();
    }
    if (IsMinimized()) {
        _shown->Forget();
        return;
    }
    const int width = Width();
    const int height = Height();
    if (_subBuffer && (width != _backWidth || height != _backHeight)) {
        // The graphics library gives the back buffer the window's new size only after a swap: without one it would
        // go on drawing at the old size. The swap shows the last frame once more, and this one is drawn whole.
        if (_backWidth != 0)
            SDL_GL_SwapWindow(_context->NativeWindow());
        _backWidth = width;
        _backHeight = height;
        _shown->Forget();
    }
    const ShownFrame::Change change = _shown->Take(frame.Data(), width, height);
    if (change.What == ShownFrame::Kind::Nothing) {
        _drawnShare = 0;
        _drawnBoxes.clear();
        return;
    }
    DrawData drawn = frame.Data();
    if (!change.Vertices.empty())
        drawn.Vertices = change.Vertices;
    const bool drewWhole = _device->Draw(drawn, width, height, change.Pixels, change.Unchanged);
    const std::vector<Rect> parts = drewWhole ? std::vector<Rect>{} : change.Pixels;
    _drawnShare = drewWhole ? 1 : 0;
    for (const Rect& part : parts)
        _drawnShare += part.Width * part.Height / (static_cast<double>(width) * height);
    _drawnBoxes = GraphicsDevice::BoxesOf(parts, width, height);
    // Putting only the parts on the screen spares copying the rest of it out to the display. Where the window can,
    // it never swaps, so that its back buffer keeps its pixels and the device draws the changed parts straight into
    // it; a frame drawn whole (the first, and the next after the window was uncovered, resized or minimized) is put
    // there whole.
    if (_subBuffer) {
        if (!_subBuffer->Present(_device->Show(parts), width, height)) {
            // Resized since the frame began: the next frame is drawn whole at the new size.
            _shown->Forget();
        }
        return;
    }
    _device->Show();
    SDL_GL_SwapWindow(_context->NativeWindow());
}

void Window::TellDamage(bool tells) {
    _shown->TellDamage(tells);
}

const std::vector<ShownFrame::Damage>& Window::LastDamage() const {
    return _shown->LastDamage();
}

size_t Window::TextureBytes() const {
    return _device->TextureBytes();
}

const TakenIn& Window::TakenIn() const {
    return _device->TakenIn();
}

Bitmap Window::Screen(const PixelBox& box) {
    return _subBuffer ? _device->OnScreen(box) : _device->Shown(box);
}

/// One a frame, so that a screen whose pages are held ahead does not wait for them when it opens.
void Window::PreloadAPage() {
    for (const std::shared_ptr<const Texture>& page : PageCache::Held()) {
        if (!_device->Has(*page)) {
            _device->Preload(*page);
            return;
        }
    }
}

void Window::SleepUntilNextFrame() {
    // A late frame starts the count afresh instead of making the next ones hurry.
    _frameStart = std::max(_frameStart + FramePeriod, std::chrono::steady_clock::now());
    std::this_thread::sleep_until(_frameStart);
}

}
