#include "engine/render/camera.h"
#include "engine/render/paint_plan.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"

namespace Pelagrin {

namespace {

constexpr int OverlayPass = std::numeric_limits<int>::max();

Rect ScreenRectOf(const Node& node, const Camera* camera) {
    const Rect rect = node.WorldRect();
    if (!camera) {
        return rect;
    }
    return Rect::FromMinMax(camera->WorldToScreen(Vec3(rect.Min(), 0)), camera->WorldToScreen(Vec3(rect.Max(), 0)));
}

}

class PaintPlan::Lister {
public:
    explicit Lister(const PaintPlan& plan) : _plan(plan), _cameras(Camera::All()) {}

    std::vector<PaintedNode> List() {
        for (const Item& item : _plan._items) {
            if (item.Drawn) {
                _ownOrders.try_emplace(&item.Drawn->GetNode(), NextOrder(item));
            } else {
                ListSheet(item, _plan._sheets[item.SheetIndex]);
            }
        }
        ListWorld();
        std::ranges::stable_sort(_nodes, {}, &PaintedNode::Order);
        return std::move(_nodes);
    }

private:
    PaintOrder NextOrder(const Item& item) { return {0, item.SortingOrder, item.Nearness, ++_sequence}; }

    void ListSheet(const Item& item, const Sheet& sheet) {
        Camera* camera = sheet.IsInWorld ? TopCameraSeeing(_cameras, item.Layer) : sheet.FacedCamera;
        if (sheet.IsInWorld && !camera) {
            return;
        }
        std::vector<std::optional<Rect>> clips{std::nullopt};
        for (const Step& step : sheet.Steps) {
            const std::optional<Rect> clip = clips.back();
            if (step.Does == Step::Kind::Enter) {
                PaintOrder order = NextOrder(item);
                order.Pass = camera ? camera->Depth : OverlayPass;
                _nodes.push_back({step.Target, order, camera, sheet.Owner, clip, step.Groups.Alpha,
                                  step.Groups.BlocksTaps && sheet.Owner->TakesTaps});
            } else if (step.Does == Step::Kind::PushMask && step.Masking->Inverted) {
                clips.push_back(clip);
            } else if (step.Does == Step::Kind::PushClip || step.Does == Step::Kind::PushMask) {
                const Rect rect = ScreenRectOf(*step.Target, camera);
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
        for (size_t index = nodes.size(); index-- > 0;) {
            if (const auto own = _ownOrders.find(nodes[index].Target); own != _ownOrders.end()) {
                orders[index] = own->second;
                distances[index] = 0;
            }
            const int parent = nodes[index].Parent;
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
            if (!orders[index] && node.Parent != Item::None) {
                orders[index] = orders[node.Parent];
            }
            if (Camera* camera = TopCameraSeeing(_cameras, node.Target->Layer)) {
                PaintOrder order = orders[index].value_or(PaintOrder{.Nearness = -node.Target->Position().z});
                order.Pass = camera->Depth;
                _nodes.push_back({node.Target, order, camera, nullptr, {}, node.Groups.Alpha, node.Groups.BlocksTaps});
            }
        }
    }

    const PaintPlan& _plan;
    std::vector<Camera*> _cameras;
    std::unordered_map<const Node*, PaintOrder> _ownOrders;
    std::vector<PaintedNode> _nodes;
    int _sequence = 0;
};

std::vector<PaintedNode> PaintPlan::Nodes() const {
    return Lister(*this).List();
}

}
