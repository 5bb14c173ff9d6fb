#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

class Camera;

/// `Overlay` draws over all cameras, and its world units are screen pixels. `Camera` fills its camera's view and takes
/// its place among the sprites by its sorting order. `World` is placed and sized like any node.
ENUM(CanvasMode, Overlay, Camera, World);

/// The root of a piece of interface. A root canvas is scaled so that the whole reference resolution fits the screen,
/// and is wider or taller than that where the screen is. A nested one matters only when it overrides the sorting.
class Canvas : public Component {
public:
    CanvasMode Mode = CanvasMode::Overlay;
    /// Without one, the main camera; without that too, the canvas is an overlay.
    Handle<Pelagrin::Camera> WorldCamera;
    Vec2 ReferenceResolution{1080, 1920};
    int SortingOrder = 0;
    bool OverrideSorting = false;
    bool TakesTaps = true;

    Canvas& Root();
    /// Screen pixels for each unit of the layout.
    float ScaleFactor() const;

    FIELDS(Mode, Named("camera", WorldCamera), ReferenceResolution, Named("order", SortingOrder), OverrideSorting,
           TakesTaps);

    /// The camera that this canvas, as a root, is in front of; null for an overlay and for one in the world.
    Pelagrin::Camera* FacedCamera() const;
    /// Fits the running root canvases to the screen.
    static void FitAll();

protected:
    void WhenEnabled() override;
    void WhenDisabled() override;

private:
    void Fit();
};

/// Fades a whole subtree, and decides whether it answers taps and whether it stops them.
class CanvasGroup : public Component {
public:
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksTaps = true;
    bool IgnoreParentGroups = false;

    /// False when a group on or above the node forbids it.
    static bool AllowsInteraction(const Node& node);

    FIELDS(Alpha, Interactable, BlocksTaps, IgnoreParentGroups);
};

}
