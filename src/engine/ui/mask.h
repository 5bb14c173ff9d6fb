#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

/// Shows the node's children only where the node's image is opaque.
class Mask : public Component {
public:
    bool ShowGraphic = false;
    /// Shows them everywhere else instead: a hole in a dimmer.
    bool Inverted = false;

    FIELDS(ShowGraphic, Inverted);
};

/// Shows the node's children only within its upright rectangle. Cheaper than a `Mask`.
class RectMask : public Component {};

}
