#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace Pelagrin {

class Texture;

/// The edges of a nine-slice that don't stretch, in the picture's pixels.
struct SpriteBorder {
    float Left = 0;
    float Bottom = 0;
    float Right = 0;
    float Top = 0;

    bool IsEmpty() const { return Left + Bottom + Right + Top <= 0; }
};

/// A picture, or none. Cheap to copy and compare; an empty sprite has no name and no size, and draws nothing.
class Sprite {
public:
    struct Description {
        std::string Name;
        std::shared_ptr<const Texture> Page;
        /// The part of the page, from 0 to 1 and from its top left.
        Rect Uv{0, 0, 1, 1};
        Vec2 Size{0, 0};
        Vec2 Pivot{0.5f, 0.5f};
        SpriteBorder Border;
        float PixelsPerUnit = 100;
        /// Every pixel of the picture, and of its mipmaps, is fully opaque.
        bool IsOpaque = false;
        /// A part that is fully opaque in every mipmap, even where filtered, from (0, 0) at the picture's bottom
        /// left to (1, 1); empty when it has none worth knowing.
        Rect Solid{0, 0, 0, 0};
        /// The part around every pixel that shows, with room for the filter, in the same measure: drawing the rest
        /// would change no pixel.
        Rect Shown{0, 0, 1, 1};
    };

    Sprite() = default;
    explicit Sprite(Description description);

    /// Empty when no picture has the name.
    static Sprite Find(std::string_view name);
    /// Throws when no picture has the name.
    static Sprite Get(std::string_view name);
    /// A plain white square of one unit.
    static const Sprite& White();
    static Sprite FromTexture(std::shared_ptr<const Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                              float pixelsPerUnit = 100);

    /// Makes a sprite findable by its name, beside the baked ones.
    static void Register(const Sprite& sprite);
    static std::vector<std::string> AllNames();

    const std::string& Name() const { return Data().Name; }
    /// In pixels of the reference resolution, whatever scale the picture was baked at.
    Vec2 Size() const { return Data().Size; }
    Vec2 WorldSize() const { return {Size().x / PixelsPerUnit(), Size().y / PixelsPerUnit()}; }
    /// From (0, 0) at the bottom left to (1, 1) at the top right.
    Vec2 Pivot() const { return Data().Pivot; }
    const SpriteBorder& Border() const { return Data().Border; }
    float PixelsPerUnit() const { return Data().PixelsPerUnit; }
    bool IsOpaque() const { return Data().IsOpaque; }
    const Rect& Solid() const { return Data().Solid; }
    const Rect& Shown() const { return Data().Shown; }

    /// The picture's rectangle around its pivot, in world units.
    Rect Bounds() const {
        const Vec2 size = WorldSize();
        return {-Pivot().x * size.x, -Pivot().y * size.y, size.x, size.y};
    }

    const Texture* Page() const { return Data().Page.get(); }
    /// The texture coordinate of a point of the picture, from (0, 0) at its bottom left to (1, 1).
    Vec2 UvAt(Vec2 point) const {
        const Rect& uv = Data().Uv;
        return {uv.X + uv.Width * point.x, uv.Y + uv.Height * (1 - point.y)};
    }

    explicit operator bool() const { return _description != nullptr; }
    bool operator==(const Sprite&) const = default;

private:
    static const Description& Nothing();
    const Description& Data() const { return _description ? *_description : Nothing(); }

    std::shared_ptr<const Description> _description;
};

}
