#include "engine/input/hit_test.h"

#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <typeinfo>
#include <unordered_map>

namespace Pelagrin {

namespace {

bool Covers(const Node& node, const Rect& local, Vec3 worldPoint) {
    const Vec3 scale = node.WorldScale();
    if (local.IsEmpty() || scale.x == 0 || scale.y == 0)
        return false;
    return local.Contains(node.WorldToLocal({worldPoint.x, worldPoint.y, node.Position().z}));
}

enum class TapKind { None, Collider, Graphic, Handler };

/// What a class of component can do with taps. A board has thousands of components of a handful of classes, and a
/// failing cast to an interface is dear, so each class is asked once. The classes are told apart by the address of
/// their type's record, which costs nothing to hash; a class with two records is only asked twice.
TapKind TapKindOf(const Component& component) {
    static std::unordered_map<const std::type_info*, TapKind> kinds;
    const auto [known, isNew] = kinds.try_emplace(&typeid(component), TapKind::None);
    if (isNew) {
        if (dynamic_cast<const BoxCollider*>(&component))
            known->second = TapKind::Collider;
        else if (dynamic_cast<const IPointerHandler*>(&component) || dynamic_cast<const IDragHandler*>(&component))
            known->second = TapKind::Handler;
        else if (dynamic_cast<const Graphic*>(&component))
            known->second = TapKind::Graphic;
    }
    return known->second;
}

/// The part of the component's node on which the component takes taps.
std::optional<Rect> TapArea(const Component& component) {
    if (!component.IsRunning())
        return std::nullopt;
    switch (TapKindOf(component)) {
    case TapKind::Collider: {
        const auto& collider = static_cast<const BoxCollider&>(component);
        return Rect::FromCenter(collider.Offset, collider.Size);
    }
    case TapKind::Graphic:
        if (!static_cast<const Graphic&>(component).BlocksTaps)
            return std::nullopt;
        [[fallthrough]];
    case TapKind::Handler:
        return component.GetNode().LocalRect();
    case TapKind::None:
        break;
    }
    return std::nullopt;
}

template <class Handler>
Handle<Node> NearestWith(Node* node) {
    while (node && RunningOn<Handler>(*node).empty())
        node = node->Parent();
    return node;
}

}

HitTest::HitTest() {
    static std::uint64_t lastPlan = 0;
    static std::weak_ptr<const std::vector<Area>> lastAreas;
    const std::uint64_t plan = RenderSystem::SharedPlanNumber();
    if (lastPlan == plan && (_areas = lastAreas.lock()))
        return;
    // Of the thousands of painted nodes, only those that take taps are listed, so that few are put in order.
    const auto takesTaps = [](const PaintedNode& painted) {
        if (!painted.MayTakeTaps || !painted.BlocksTaps || (painted.Canvas && !painted.Canvas->TakesTaps))
            return false;
        return std::ranges::any_of(painted.Target->Components(),
                                   [](const Ref<Component>& component) { return TapArea(*component).has_value(); });
    };
    auto areas = std::make_shared<std::vector<Area>>();
    for (const PaintedNode& painted : RenderSystem::SharedPaintedNodes(takesTaps)) {
        for (const Ref<Component>& component : painted.Target->Components()) {
            if (const std::optional<Rect> area = TapArea(*component))
                areas->push_back({painted, *area});
        }
    }
    std::ranges::reverse(*areas);
    _areas = std::move(areas);
    lastPlan = plan;
    lastAreas = _areas;
}

const std::vector<PaintedNode>& HitTest::Painted() const {
    if (!_painted)
        _painted = RenderSystem::SharedPaintedNodes();
    return *_painted;
}

bool HitTest::Area::Contains(Vec2 screenPoint) const {
    if (Painted.Clip && !Painted.Clip->Contains(screenPoint))
        return false;
    // Without a camera the node is on an overlay canvas, whose units are the screen's pixels.
    return Covers(*Painted.Target, Local,
                  Painted.Camera ? Painted.Camera->ScreenToWorld(screenPoint) : Vec3(screenPoint, 0));
}

Handle<Node> HitTest::TopmostAt(Vec2 screenPoint) const {
    const auto top = std::ranges::find_if(*_areas, [&](const Area& area) { return area.Contains(screenPoint); });
    return top == _areas->end() ? nullptr : top->Painted.Target;
}

std::vector<Handle<Node>> HitTest::AllAt(Vec2 screenPoint) const {
    std::vector<Handle<Node>> hits;
    for (const Area& area : *_areas) {
        if ((hits.empty() || hits.back() != area.Painted.Target) && area.Contains(screenPoint))
            hits.emplace_back(area.Painted.Target);
    }
    return hits;
}

Handle<Node> PointerReceiverOf(Borrowed<Node> node) {
    return NearestWith<IPointerHandler>(node.Get());
}

Handle<Node> DragReceiverOf(Borrowed<Node> node) {
    return NearestWith<IDragHandler>(node.Get());
}

Rect WorldBoundsOf(const Node& node, const Rect& local) {
    Vec2 min(INFINITY);
    Vec2 max(-INFINITY);
    for (Vec2 corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(1, 1)}) {
        const Vec2 point = node.LocalToWorld(Vec3(local.Min() + local.Size() * corner, 0));
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    return Rect::FromMinMax(min, max);
}

bool RectContainsScreenPoint(const Node& node, Vec2 screenPoint) {
    return Covers(node, node.LocalRect(), ScreenToWorld(node, screenPoint));
}

}
