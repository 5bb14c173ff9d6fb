#pragma once

#include "engine/render/render_system.h"

namespace Pelagrin {

/// Answers what is under a screen point. It is a snapshot of the scene: use it and drop it.
class HitTest {
public:
    HitTest();

    /// The topmost node that takes taps there: one with a collider, a pointer or drag handler, or a blocking graphic.
    Handle<Node> TopmostAt(Vec2 screenPoint) const;
    /// All such nodes, topmost first.
    std::vector<Handle<Node>> AllAt(Vec2 screenPoint) const;

    /// Every painted node, back to front. Listed when first asked for.
    const std::vector<PaintedNode>& Painted() const;

private:
    struct Area {
        PaintedNode Painted;
        Rect Local;

        bool Contains(Vec2 screenPoint) const;
    };

    mutable std::shared_ptr<const std::vector<PaintedNode>> _painted;
    /// Topmost first. Found once for each list of painted nodes, so that asking about many points is cheap, and so is
    /// each hit test of a tap.
    std::shared_ptr<const std::vector<Area>> _areas;
};

/// The nearest node on or above `node` with a running pointer handler: where a press on it goes.
Handle<Node> PointerReceiverOf(Borrowed<Node> node);
Handle<Node> DragReceiverOf(Borrowed<Node> node);

/// The node's running components that are a T.
template <class T>
std::vector<Handle<T>> RunningOn(const Node& node) {
    std::vector<Handle<T>> found;
    for (const Ref<Component>& component : node.Components()) {
        if (T* match = component->IsRunning() ? dynamic_cast<T*>(component.Get()) : nullptr)
            found.emplace_back(match);
    }
    return found;
}

/// The upright bounds, in the world, of a rectangle in the node's own space.
Rect WorldBoundsOf(const Node& node, const Rect& local);
/// Whether the node's rectangle covers the screen point, whatever is drawn over it.
bool RectContainsScreenPoint(const Node& node, Vec2 screenPoint);

}
