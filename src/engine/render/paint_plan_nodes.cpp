/*
 * Lists the plan's nodes with their painting order, camera, clip and alpha. Walking the sorted
 * items numbers them in one sequence: sheets list their nodes at once, while world renderers only
 * note an order for their node. When all are noted, the orders spread to world nodes without a
 * renderer, and a final sort puts everything in place by camera depth first.
 */
#include "engine/render/camera.h"
#include "engine/render/paint_plan.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"

namespace Pelagrin {

namespace {

constexpr int OverlayPass = std::numeric_limits<int>::max();

Rect ScreenRectOf(const Node& node, const Camera* camera) {
    // Without a camera the canvas is an overlay, whose world units are screen pixels already.
    const Rect rect = node.WorldRect();
    if (!camera) {
        return rect;
    }
    return Rect::FromMinMax(camera->WorldToScreen(Vec3(rect.Min(), 0)), camera->WorldToScreen(Vec3(rect.Max(), 0)));
}

}

class PaintPlan::Lister {
public:
    Lister(const PaintPlan& plan, const std::function<bool(const PaintedNode&)>& keep)
        : _plan(plan), _keep(keep), _cameras(Camera::All()) {}

    std::vector<PaintedNode> List() {
        _ownOrders.resize(_plan._worldNodes.size());
        for (const Item& item : _plan._items) {
            if (item.Drawn) {
                const PaintOrder order = NextOrder(item);
                // Items come back to front, so a node with several renderers keeps the order of
                // the one painted first.
                if (!_ownOrders[item.WorldNode])
                    _ownOrders[item.WorldNode] = order;
            } else {
                ListSheet(item, _plan._sheets[item.SheetIndex]);
            }
        }
        // Has to wait until the loop has noted the orders of all world renderers.
        ListWorld();
        // Nodes that borrowed an order are equal to its owner, sequence included. The stable sort
        // leaves these in hierarchy order, so that a parent stays behind its children.
        std::ranges::stable_sort(_nodes, {}, &PaintedNode::Order);
        return std::move(_nodes);
    }

private:
    // The pass stays 0 until the node's camera is known. Numbers start at 1, so a node with the
    // default sequence of 0 comes before a renderer that is equal in all else.
    PaintOrder NextOrder(const Item& item) { return {0, item.SortingOrder, item.Nearness, ++_sequence}; }

    void ListSheet(const Item& item, const Sheet& sheet) {
        Camera* camera = sheet.IsInWorld ? TopCameraSeeing(_cameras, item.Layer) : sheet.FacedCamera;
        if (sheet.IsInWorld && !camera) {
            return;
        }
        // The first entry means unclipped. Each push step adds one entry and each pop step removes
        // one, so the last entry is what holds for the current step.
        std::vector<std::optional<Rect>> clips{std::nullopt};
        for (const Step& step : sheet.Steps) {
            const std::optional<Rect> clip = clips.back();
            if (step.Does == Step::Kind::Enter) {
                PaintOrder order = NextOrder(item);
                order.Pass = camera ? camera->Depth : OverlayPass;
                Add({step.Target, order, camera, sheet.Owner, clip, step.Groups.Alpha,
                     step.Groups.BlocksTaps && sheet.Owner->TakesTaps, step.MayTakeTaps});
            } else if (step.Does == Step::Kind::PushMask && step.Masking->Inverted) {
                // An inverted mask narrows no rectangle, but its pop will remove an entry, so the
                // current one is repeated.
                clips.push_back(clip);
            } else if (step.Does == Step::Kind::PushClip || step.Does == Step::Kind::PushMask) {
                const Rect rect = ScreenRectOf(*step.Target, camera);
                // Nested clips only narrow: one from 0 to 100 with one from 50 to 150 inside it
                // leaves 50 to 100.
                clips.emplace_back(clip ? clip->Intersection(rect) : rect);
            } else if (step.Does != Step::Kind::Draw) {
                clips.pop_back();
            }
        }
    }

    /// For each node in the world, the order of its own renderer or else of the nearest one under it.
    std::vector<std::optional<PaintOrder>> OrdersFromBelow() const {
        const std::vector<WorldNode>& nodes = _plan._worldNodes;
        std::vector<std::optional<PaintOrder>> orders(nodes.size());
        std::vector<size_t> distances(nodes.size(), nodes.size());
        // Going backwards meets children before their parent, so a node's order is settled before
        // it is handed up. The starting distance, the number of nodes, is more than any real one.
        for (size_t index = nodes.size(); index-- > 0;) {
            if (_ownOrders[index]) {
                orders[index] = _ownOrders[index];
                distances[index] = 0;
            }
            const int parent = nodes[index].Parent;
            // Among equally near renderers the first in the hierarchy wins. With children 1 and 2
            // both drawn, 2 sets the parent's distance to 1, and then 1, at distance 0, replaces
            // it.
            if (parent != Item::None && orders[index] && distances[index] < distances[parent]) {
                orders[parent] = orders[index];
                distances[parent] = distances[index] + 1;
            }
        }
        return orders;
    }

    void ListWorld() {
        std::vector<std::optional<PaintOrder>> orders = OrdersFromBelow();
        for (size_t index = 0; index < orders.size(); ++index) {
            const WorldNode& node = _plan._worldNodes[index];
            // Going forwards, the parent has already been filled in, so an order reaches down
            // through any number of levels.
            if (!orders[index] && node.Parent != Item::None) {
                orders[index] = orders[node.Parent];
            }
            if (Camera* camera = TopCameraSeeing(_cameras, node.Target->Layer)) {
                // Nothing on, below or above the node draws, so only its z places it.
                PaintOrder order = orders[index].value_or(PaintOrder{.Nearness = -node.Target->Position().z});
                order.Pass = camera->Depth;
                Add({node.Target,
                     order,
                     camera,
                     nullptr,
                     {},
                     node.Groups.Alpha,
                     node.Groups.BlocksTaps,
                     node.MayTakeTaps});
            }
        }
    }

    void Add(PaintedNode&& node) {
        // Filtering before the sort means that only wanted nodes are stored and sorted. An empty
        // `keep` accepts all.
        if (!_keep || _keep(node))
            _nodes.push_back(std::move(node));
    }

    const PaintPlan& _plan;
    const std::function<bool(const PaintedNode&)>& _keep;
    std::vector<Camera*> _cameras;
    /// The order of each world node's first renderer, by the node's place in the plan.
    std::vector<std::optional<PaintOrder>> _ownOrders;
    std::vector<PaintedNode> _nodes;
    int _sequence = 0;
};

std::vector<PaintedNode> PaintPlan::Nodes(const std::function<bool(const PaintedNode&)>& keep) const {
    return Lister(*this, keep).List();
}

}
