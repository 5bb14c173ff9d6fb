#pragma once

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace Pelagrin {

class DrawList;

ENUM(MaskInteraction, None, VisibleInside, VisibleOutside);

/// What the surroundings add to a renderer's own values.
struct DrawContext {
    /// The product of the canvas groups on and above the node.
    float Alpha = 1;
};

/// The base of all that draws. Under a `Canvas` it draws in hierarchy order with that canvas. Elsewhere each camera
/// that sees its node's layer draws it by `SortingOrder`, then from far to near, then in hierarchy order.
class Renderer : public Component {
public:
    int SortingOrder = 0;
    Pelagrin::Color Color;
    Pelagrin::Material Material;
    Pelagrin::MaskInteraction MaskInteraction = MaskInteraction::None;

    void SetAlpha(float alpha) { Color.A = alpha; }

    /// Adds its shapes in world space.
    virtual void Draw(DrawList& list, const DrawContext& context) = 0;

    FIELDS(Named("order", SortingOrder), Color, Material, Named("mask", MaskInteraction));
};

}
