#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace Pelagrin {

/// The opaque part of its picture shows or hides the renderers in the world that have a `MaskInteraction`.
class SpriteMask : public Component {
public:
    Pelagrin::Sprite Sprite;

    FIELDS(Sprite);
};

/// Keeps the renderers under it together: they sort among themselves, and as one against the rest.
/// When it holds sprite masks, they act only within it, and no others do.
class SortingGroup : public Component {
public:
    int SortingOrder = 0;

    FIELDS(Named("order", SortingOrder));
};

}
