#pragma once

#include "engine/render/affine.h"
#include "engine/scene/node.h"

namespace Pelagrin {

/// From the node's own space to the world, as a camera sees it.
inline Affine PlacementOf(const Node& node) {
    const glm::mat4& world = node.WorldMatrix();
    return {Vec2(world[0]), Vec2(world[1]), Vec2(world[3])};
}

}
