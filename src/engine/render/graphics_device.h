#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/bitmap.h"
#include "runtime/math.h"

namespace Pelagrin {

class DrawList;
struct DrawData;
class Texture;
struct TakenIn;

/// A rectangle of whole pixels, from the bottom left of the screen.
struct PixelBox {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const PixelBox&) const = default;
};

/// Carries out draw lists with OpenGL ES 3. Its context must be current for as long as it lives.
class GraphicsDevice {
public:
    enum class Strategy {
        /// `CallPerRun` on a software rasteriser, `CallPerBatch` elsewhere.
        Automatic,
        /// One shader that handles every texture and shading of a batch.
        CallPerBatch,
        /// More calls, each with the least shader that does its work. A software rasteriser pays for every branch
        /// of a shader in every pixel, and very little for a call.
        CallPerRun,
    };

    explicit GraphicsDevice(Strategy strategy = Strategy::Automatic);
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;
    ~GraphicsDevice();

    /// Takes the picture in now instead of when it is first drawn. It stays while the page cache holds it.
    void Preload(const Texture& picture);
    /// Whether the picture is in graphics memory.
    bool Has(const Texture& picture) const;
    /// What the textures take in graphics memory.
    size_t TextureBytes() const;
    /// The pictures taken into graphics memory so far.
    const Pelagrin::TakenIn& TakenIn() const;
    /// Draws into the context's own surface, of that size in pixels, which `Show` then puts on the screen. The
    /// screen's pixels are kept between frames: given parts (in pixels from the bottom left), only those are drawn
    /// anew, and the list must then be the last one drawn but for what lies there. The passes into textures marked
    /// `unchanged` are not drawn again. True when it drew the whole screen: without parts, or because a picture
    /// that the screen kept was made anew at another size, which the rest of the screen must show too.
    bool Draw(const DrawList& list, int width, int height, const std::vector<Rect>& within = {},
              const std::vector<bool>& unchanged = {});
    bool Draw(const DrawData& data, int width, int height, const std::vector<Rect>& within = {},
              const std::vector<bool>& unchanged = {});
    /// From now on the screen's own buffer is the kept surface: for a window that puts that buffer on the screen in
    /// parts and never swaps it, so that it keeps its pixels from frame to frame. `Draw` then draws into it straight
    /// and `Show` copies nothing, which spares a screenful of fill wherever a frame changes.
    void DrawOnScreen();
    /// Copies the kept surface into the screen's buffer: the whole, or the whole pixels that the parts touch, which
    /// it returns (within the screen, the whole as one box).
    std::vector<PixelBox> Show(const std::vector<Rect>& parts = {});
    /// The whole pixels that the parts touch within a screen of that size; the whole screen for no parts.
    static std::vector<PixelBox> BoxesOf(const std::vector<Rect>& parts, int width, int height);
    /// What the screen's buffer holds, its bottom row first.
    Bitmap OnScreen(int width, int height) { return OnScreen(PixelBox{0, 0, width, height}); }
    Bitmap OnScreen(const PixelBox& box);
    /// What the last `Draw` left in the kept surface, its bottom row first; all of it, or within the box.
    Bitmap Shown(std::optional<PixelBox> box = std::nullopt);
    /// Draws off screen and returns the opaque picture that a window would show.
    Bitmap Capture(const DrawList& list, int width, int height);

private:
    class Backend;
    std::unique_ptr<Backend> _backend;
};

}
