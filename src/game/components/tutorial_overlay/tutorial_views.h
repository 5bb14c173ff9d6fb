/*
 * Declares what a caller must supply to show each tutorial view, and the interfaces that tie an
 * input type to its view. The interface is the type argument for the view service's `Show` and
 * `HideView`.
 */
#pragma once

#include "core/views/view.h"
#include "runtime/math.h"

namespace Pelagrin::Game::Components {

class TutorialBackgroundViewInput final : public Object {
public:
    // Off by default: a caller that wants the dimmer to stop taps must set it.
    bool BlocksRaycasts = false;
};

class TutorialHandViewInput final : public Object {
public:
    TutorialHandViewInput(Vec2 position, float rotation) : Position(position), Rotation(rotation) {}

    /// A screen point.
    Vec2 Position;
    float Rotation;
};

class TutorialTextInfoViewInput final : public Object {
public:
    TutorialTextInfoViewInput(float screenAnchorByY, std::string tooltip)
        : ScreenAnchorByY(screenAnchorByY), Tooltip(std::move(tooltip)) {}

    /// A fraction of the screen's height.
    float ScreenAnchorByY;
    std::string Tooltip;
};

class ITutorialBackgroundView : public IView<TutorialBackgroundViewInput> {};
class ITutorialHandView : public IView<TutorialHandViewInput> {};
class ITutorialTextInfoView : public IView<TutorialTextInfoViewInput> {};

}
