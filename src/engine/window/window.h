#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/graphics_device.h"
#include "engine/render/shown_frame.h"
#include "engine/window/window_event.h"

namespace Pelagrin {

class DrawList;
class GlContext;
class GraphicsDevice;
class SubBufferCopy;

/// The game's resizable portrait window.
class Window {
public:
    /// Throws a one-line message when there is no display or no OpenGL ES 3.
    explicit Window(const std::string& title);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// The size in pixels.
    int Width() const;
    int Height() const;
    bool IsMinimized() const;

    /// What has happened since the last call. While minimized it sleeps until something does.
    std::vector<WindowEvent> PollEvents();

    /// Shows the frame, unless it is the one already shown.
    void Present(const DrawList& frame);
    /// Of the screen, the share that the last `Present` drew anew: 0 when nothing changed, 1 for the whole.
    double DrawnShare() const { return _drawnShare; }
    /// What its textures take in graphics memory.
    size_t TextureBytes() const;
    const Pelagrin::TakenIn& TakenIn() const;
    /// Where the last `Present` drew, in whole pixels from the bottom left: nothing when nothing changed.
    const std::vector<PixelBox>& DrawnBoxes() const { return _drawnBoxes; }
    /// Whether `Present` keeps where each drawn piece changed (`ShownFrame::LastDamage`).
    void TellDamage(bool tells);
    const std::vector<ShownFrame::Damage>& LastDamage() const;
    /// What the window shows now within the box, its bottom row first: for measuring what a frame changed.
    Bitmap Screen(const PixelBox& box);
    /// For the rest of this frame's sixtieth of a second.
    void SleepUntilNextFrame();

private:
    void PreloadAPage();

    std::unique_ptr<GlContext> _context;
    std::unique_ptr<GraphicsDevice> _device;
    std::chrono::steady_clock::time_point _frameStart;
    std::optional<std::int64_t> _firstFinger;
    std::unique_ptr<ShownFrame> _shown;
    /// Where the platform can put parts of a frame on the screen without a swap.
    std::unique_ptr<SubBufferCopy> _subBuffer;
    bool _hasPresented = false;
    /// The size that the back buffer was last drawn at, where the window never swaps.
    int _backWidth = 0;
    int _backHeight = 0;
    double _drawnShare = 0;
    std::vector<PixelBox> _drawnBoxes;
};

}
