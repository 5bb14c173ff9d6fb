#pragma once

#include "engine/scene/component.h"

namespace Pelagrin::Game::Utilities {

/// Narrows a rectangle that stretches across its canvas when the screen is wider than the limit.
class ClampAspectRatio final : public Component {
private:
    void WhenEnabled() override { Update(); }
    void Update() override;

    float _aspectRatioLimit = 0.75f;
    bool _isClamped = false;

    FIELDS(_aspectRatioLimit);
};

/// Keeps an element of an overlay canvas over an object in the world, but inside the middle of the screen.
class ViewFollower final : public Component {
public:
    Handle<Node> TargetTransform;

    FIELDS(TargetTransform);

private:
    void Update() override;
};

}
