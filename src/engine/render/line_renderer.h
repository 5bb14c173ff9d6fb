#pragma once

#include "engine/render/renderer.h"

namespace Pelagrin {

struct RibbonPoint;

/// A band whose width and colour change from its start to its end.
class RibbonRenderer : public Renderer {
public:
    /// Stretched along the band. Without one it is plain colour.
    Pelagrin::Sprite Sprite;
    float Width = 0.1f;
    std::optional<float> EndWidth;
    std::optional<Pelagrin::Color> EndColor;

    FIELDS_AFTER(Renderer, Sprite, Width, EndWidth, EndColor);

protected:
    /// `along` runs from 0 at the start to 1 at the end.
    RibbonPoint PointAt(Vec2 position, float along, const DrawContext& context) const;
};

class LineRenderer : public RibbonRenderer {
public:
    /// In the node's space.
    std::vector<Vec3> Points;

    void Draw(DrawList& list, const DrawContext& context) override;

    FIELDS_AFTER(RibbonRenderer, Points);
};

/// Follows its node, starting there and ending where the node was `Time` seconds ago.
class TrailRenderer : public RibbonRenderer {
public:
    float Time = 0.25f;
    /// How far the node moves before the trail bends again.
    float MinDistance = 0.05f;
    /// Switched off, what is there still fades.
    bool Emitting = true;

    void Clear() { _strokes.clear(); }
    void Draw(DrawList& list, const DrawContext& context) override;

    FIELDS_AFTER(RibbonRenderer, Time, MinDistance, Emitting);

protected:
    void WhenDisabled() override { Clear(); }

private:
    struct Sample {
        Vec2 Position;
        double Time = 0;
    };

    void LateUpdate() override;

    /// One for each spell of emitting, oldest first.
    std::vector<std::vector<Sample>> _strokes;
    bool _wasEmitting = false;
};

}
