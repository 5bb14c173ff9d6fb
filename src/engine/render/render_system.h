#pragma once

#include "engine/scene/component.h"

#include <functional>

namespace Pelagrin {

class Camera;
class Canvas;
class DrawList;

/// Where something stands in the painting order of a frame. The greater is drawn later, and is hit first.
struct PaintOrder {
    /// The camera's depth; overlay canvases come after every camera.
    int Pass = 0;
    int SortingOrder = 0;
    /// The negated z.
    float Nearness = 0;
    int Sequence = 0;

    auto operator<=>(const PaintOrder&) const = default;
};

/// A node that the screen shows, with what its surroundings do to it.
struct PaintedNode {
    Node* Target = nullptr;
    PaintOrder Order;
    /// One of the two is set, or both for a canvas in front of a camera.
    Pelagrin::Camera* Camera = nullptr;
    Pelagrin::Canvas* Canvas = nullptr;
    /// On the screen.
    std::optional<Rect> Clip;
    float Alpha = 1;
    bool BlocksTaps = true;
    /// It has a running collider, pointer or drag handler, or graphic: only such a node can take a tap.
    bool MayTakeTaps = true;
};

/// What a node's drawing paints of the screen, in screenfuls.
struct NodeOverdraw {
    const Node* Target = nullptr;
    double Overdraw = 0;
};

class RenderSystem {
public:
    /// Fits the root canvases to the screen. Runs before layout, and when a canvas is enabled.
    static void FitCanvases();
    /// Replaces the list's content with the frame. Needs no graphics context.
    /// With a tally, what each drawn node paints of the screen is added to it: slow, for finding the overdraw.
    static void BuildFrame(DrawList& list, std::vector<NodeOverdraw>* tally = nullptr);
    /// Every active node that is in a canvas or seen by a camera, back to front: for hit tests and the driver's tree.
    /// A node in the world takes the order of its first renderer, or else of the nearest one above or below it.
    /// While input is delivered, they share one plan: the one that drew the last frame, or the first they build.
    static std::vector<PaintedNode> PaintedNodes();
    /// The same, without a copy: those that share a plan share this list.
    static std::shared_ptr<const std::vector<PaintedNode>> SharedPaintedNodes();
    /// Only those of the shared plan that `keep` accepts: much cheaper than all when few are wanted.
    static std::vector<PaintedNode> SharedPaintedNodes(const std::function<bool(const PaintedNode&)>& keep);
    /// Changes whenever the plan that hit tests share is built anew; builds it if nothing shares one.
    static std::uint64_t SharedPlanNumber();

    /// While one lives, hit tests share the painting plan as long as no frame ends.
    class SharedPlan {
    public:
        SharedPlan();
        SharedPlan(const SharedPlan&) = delete;
        SharedPlan& operator=(const SharedPlan&) = delete;
        ~SharedPlan();
    };
};

}
