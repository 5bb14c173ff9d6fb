#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/bitmap.h"
#include "runtime/math.h"

namespace Pelagrin {

class DrawList;

/// Describes pixels without holding them. The graphics device asks for them when it first draws with the texture,
/// so a run that never draws never decodes a picture.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    enum class Kind { Picture, DistanceField, Target };

    /// Receives a block of pixels (colours premultiplied), its mipmap level and the place of its top left corner.
    using Painter = std::function<void(int level, int x, int y, const Bitmap& pixels)>;

    static std::shared_ptr<Texture> FromBitmap(Bitmap straightAlpha);
    static const Texture& White();

    virtual ~Texture() = default;

    int Width() const { return _width; }
    int Height() const { return _height; }
    Kind GetKind() const { return _kind; }
    /// The full size and its mipmaps.
    int Levels() const;
    /// Otherwise only level 0 is painted, and the device works out the others.
    virtual bool BringsMipmaps() const { return false; }
    /// Every pixel of every level is fully opaque: the device may keep it without alpha, in 16 bits.
    virtual bool IsOpaque() const { return false; }

    /// Grows whenever there is more to paint.
    virtual int Revision() const { return 1; }
    /// Paints what was added after `revision`; 0 asks for everything.
    virtual void PaintSince(int revision, const Painter& paint) const = 0;
    /// Paints everything but the levels finer than `firstLevel`, numbering the rest from it: the graphics device
    /// leaves out the levels that the screen does not sample.
    virtual void PaintLevelsFrom(int firstLevel, const Painter& paint) const;

protected:
    Texture(Kind kind, int width, int height) : _kind(kind), _width(width), _height(height) {}

private:
    Kind _kind;
    int _width;
    int _height;
};

/// A texture that cameras draw into.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height);

    static std::shared_ptr<RenderTexture> Create(int width, int height);

    /// Makes `drawing`, whose passes have no target of their own, the content. It is carried out when the texture
    /// is first shown, so a capture needs no graphics context.
    void Record(DrawList drawing);
    const DrawList* Recording() const { return _recording.get(); }

    int Revision() const override { return _revision; }
    void PaintSince(int, const Painter&) const override {}

    /// Outside this part (0 to 1, y up) the texture is known to be transparent, so showing it can skip those pixels.
    Rect DrawnPart{0, 0, 1, 1};

private:
    std::shared_ptr<const DrawList> _recording;
    int _revision = 0;
};

}
