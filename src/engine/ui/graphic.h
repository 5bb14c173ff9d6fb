#pragma once

#include "engine/render/renderer.h"

namespace Pelagrin {

/// A renderer that fills its node's rectangle.
class Graphic : public Renderer {
public:
    /// Stops taps inside its rectangle: for dimmers and panels. A node that has a pointer handler, such as a button,
    /// takes the taps on its own rectangle without this.
    bool BlocksTaps = false;

    /// The size that shows its content whole, for layouts. A text wraps at `width`.
    virtual Vec2 PreferredSize(std::optional<float> width = {}) const = 0;

    FIELDS_AFTER(Renderer, BlocksTaps);
};

ENUM(FillMethod, None, Horizontal, Vertical, Radial);

/// A picture in the interface: nine-sliced if it has a border, plain colour without a sprite.
/// A node that has no size takes the picture's when the image is created.
class Image : public Graphic {
public:
    Pelagrin::Sprite Sprite;
    bool PreserveAspect = false;
    /// Repeats the picture, at `BorderScale`, instead of stretching it.
    bool Tiled = false;
    /// Scales the corners of a nine-slice.
    float BorderScale = 1;
    FillMethod Fill = FillMethod::None;
    float FillAmount = 1;
    /// From the right, from the top, or counter-clockwise.
    bool FillReversed = false;

    void SetNativeSize();
    Vec2 PreferredSize(std::optional<float> width = {}) const override;
    void Draw(DrawList& list, const DrawContext& context) override;

    FIELDS_AFTER(Graphic, Sprite, PreserveAspect, Tiled, BorderScale, Fill, FillAmount, FillReversed);

protected:
    void WhenCreated() override;
};

}
