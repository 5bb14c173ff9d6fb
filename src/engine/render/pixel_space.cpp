/*
 * Scales a node's placement by its pixel size: 50 pixels span 50 units under a canvas and 0.5
 * elsewhere.
 */
#include "engine/render/pixel_space.h"

#include "engine/render/placement.h"
#include "engine/ui/canvas.h"

namespace Pelagrin {

Affine PixelSpaceOf(const Node& node) {
    return PlacementOf(node) * Affine::From({0, 0}, 0, Vec2(PixelSize(node)));
}

float PixelSize(const Node& node) {
    constexpr float PixelsPerWorldUnit = 100;
    return node.GetComponentInParent<Canvas>() ? 1 : 1 / PixelsPerWorldUnit;
}

}
