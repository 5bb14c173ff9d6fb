#pragma once

#include "engine/render/affine.h"

namespace Pelagrin {

class Node;

/// Places what is measured in pixels around a node: a pixel is one unit under a canvas, and a hundredth of one
/// elsewhere.
Affine PixelSpaceOf(const Node& node);
/// A pixel in the node's own units, however the node is scaled.
float PixelSize(const Node& node);

}
