#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace Pelagrin {

class RenderTexture;

/// An orthographic view of the world, centred on its node and turned with it (its roll). It looks along +z: what
/// stands further than `FarClip` beyond it counts as out of sight. Cameras draw in the order of their `Depth`.
class Camera : public Component {
public:
    /// The running camera with the tag "MainCamera" that draws last (of equals, the first): a story stage's camera
    /// takes over from the game's own.
    static Handle<Camera> Main();

    /// Half the height of the view, in world units.
    float OrthographicSize = 5;
    /// In a window narrower than this (width over height) the view keeps its width and grows in height. 0: never.
    float MinimumAspect = 0;
    /// The height above its node, in world units, that keeps its share of the window's height when the view grows:
    /// 0 grows it evenly up and down.
    float GrowthPivot = 0;
    /// How far beyond the camera, in world units along z, it sees.
    float FarClip = 1000;
    int Depth = 0;
    /// The node layers that it draws. Empty: all.
    std::vector<int> Layers;
    /// Without one, it draws over what is there.
    std::optional<Color> Background;
    std::shared_ptr<RenderTexture> Target;

    /// The part of the world that it shows, before the roll.
    Rect View() const;
    /// Degrees counter-clockwise: its node's angle.
    float Roll() const;
    /// The pass that draws what it sees into a target of that many pixels.
    DrawPass PassFor(Vec2 pixels) const;
    Vec2 WorldToScreen(Vec3 point) const;
    Vec3 ScreenToWorld(Vec2 point) const;
    /// Viewport points run from (0, 0) at the bottom left to (1, 1).
    Vec2 WorldToViewport(Vec3 point) const;
    Vec3 ViewportToWorld(Vec2 point) const;

    /// What it sees now, as a picture of its own.
    Sprite Capture(Vec2Int pixels) const;

    FIELDS(Named("size", OrthographicSize), MinimumAspect, GrowthPivot, FarClip, Depth, Layers, Background);

    bool Sees(int layer) const;
    /// The running cameras, in the order they draw.
    static std::vector<Camera*> All();

protected:
    void WhenEnabled() override;
    void WhenDisabled() override;

private:
    Rect ViewFor(Vec2 pixels) const;
};

/// Where a node shows on the screen, whether it is in a canvas or in the world; and the way back, into the world
/// that `space` lives in. Together they carry a point between any two cameras and canvases.
Vec2 ScreenPointOf(const Node& node);
Vec2 WorldToScreen(const Node& space, Vec3 point);
Vec3 ScreenToWorld(const Node& space, Vec2 screenPoint);

}
