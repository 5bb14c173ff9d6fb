#include "engine/render/paint_plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <typeinfo>

#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/scene/scenes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace Pelagrin {

REGISTER_TYPE(SpriteMask);
REGISTER_TYPE(SortingGroup);
REGISTER_TYPE(Mask);
REGISTER_TYPE(RectMask);

namespace {

enum class Role { None, Renderer, Canvas, CanvasGroup, Mask, RectMask, SpriteMask, SortingGroup };

/// What a class of component does to drawing, and whether it may take taps, which hit tests then ask it.
struct ClassRole {
    Role Does = Role::None;
    bool MayTakeTaps = false;
};

Role FindRole(Component* component) {
    return dynamic_cast<Renderer*>(component)       ? Role::Renderer
           : dynamic_cast<Canvas*>(component)       ? Role::Canvas
           : dynamic_cast<CanvasGroup*>(component)  ? Role::CanvasGroup
           : dynamic_cast<Mask*>(component)         ? Role::Mask
           : dynamic_cast<RectMask*>(component)     ? Role::RectMask
           : dynamic_cast<SpriteMask*>(component)   ? Role::SpriteMask
           : dynamic_cast<SortingGroup*>(component) ? Role::SortingGroup
                                                    : Role::None;
}

/// Remembered by class: casting every component in every frame would cost more than drawing it. The classes last
/// seen stand in a small table before the map, whose look-up was the dearest step of the plan on a full board.
ClassRole RoleOf(Component* component) {
    struct Seen {
        const std::type_info* Class = nullptr;
        ClassRole Role;
    };
    static std::array<Seen, 256> seen;
    const std::type_info* type = &typeid(*component);
    Seen& slot = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) % seen.size()];
    if (slot.Class == type)
        return slot.Role;
    static std::unordered_map<const std::type_info*, ClassRole> roles;
    const auto [entry, isNew] = roles.try_emplace(type);
    if (isNew) {
        entry->second = {FindRole(component),
                         dynamic_cast<BoxCollider*>(component) || dynamic_cast<IPointerHandler*>(component) ||
                             dynamic_cast<IDragHandler*>(component) || dynamic_cast<Graphic*>(component)};
    }
    slot = {type, entry->second};
    return entry->second;
}

/// The components of one node that matter to drawing.
struct Parts {
    Pelagrin::Canvas* Canvas = nullptr;
    CanvasGroup* Group = nullptr;
    Pelagrin::Mask* Mask = nullptr;
    Pelagrin::SpriteMask* SpriteMask = nullptr;
    Pelagrin::SortingGroup* SortingGroup = nullptr;
    bool Clips = false;
    bool MayTakeTaps = false;
};

/// The running renderers go into `renderers`. A canvas is reported even when disabled, since it then hides its nodes.
Parts PartsOf(const Node& node, std::vector<Renderer*>& renderers) {
    Parts parts;
    renderers.clear();
    for (const Ref<Component>& held : node.Components()) {
        Component* component = held.Get();
        const auto [role, mayTakeTaps] = RoleOf(component);
        const bool isRunning = component->IsRunning();
        parts.MayTakeTaps = parts.MayTakeTaps || (isRunning && mayTakeTaps);
        switch (isRunning || role == Role::Canvas ? role : Role::None) {
        case Role::Renderer:
            renderers.push_back(static_cast<Renderer*>(component));
            break;
        case Role::Canvas:
            parts.Canvas = static_cast<Canvas*>(component);
            break;
        case Role::CanvasGroup:
            parts.Group = static_cast<CanvasGroup*>(component);
            break;
        case Role::Mask:
            parts.Mask = static_cast<Mask*>(component);
            break;
        case Role::RectMask:
            parts.Clips = true;
            break;
        case Role::SpriteMask:
            parts.SpriteMask = static_cast<SpriteMask*>(component);
            break;
        case Role::SortingGroup:
            parts.SortingGroup = static_cast<SortingGroup*>(component);
            break;
        case Role::None:
            break;
        }
    }
    return parts;
}

}

Camera* TopCameraSeeing(std::span<Camera* const> cameras, int layer) {
    const auto top =
        std::find_if(cameras.rbegin(), cameras.rend(), [=](Camera* camera) { return camera->Sees(layer); });
    return top == cameras.rend() ? nullptr : *top;
}

class PaintPlan::Builder {
public:
    /// What a node inherits.
    struct Context {
        Influence Groups;
        int SheetIndex = Item::None;
        int GroupIndex = 0;
        int WorldParent = Item::None;
    };

    explicit Builder(PaintPlan& plan) : _plan(plan) {}

    void Visit(Node& node, Context context) {
        if (!node.IsActive()) {
            return;
        }
        const Parts parts = PartsOf(node, _renderers);
        if (parts.Canvas && !parts.Canvas->IsRunning()) {
            return;
        }
        if (parts.Group) {
            const Influence above = parts.Group->IgnoreParentGroups ? Influence{} : context.Groups;
            context.Groups = {above.Alpha * Clamp01(parts.Group->Alpha), above.BlocksTaps && parts.Group->BlocksTaps};
        }
        if (parts.Canvas && (context.SheetIndex == Item::None || parts.Canvas->OverrideSorting)) {
            BeginSheet(*parts.Canvas, context);
        }
        if (context.SheetIndex == Item::None) {
            VisitInWorld(node, parts, context);
        } else {
            VisitOnSheet(node, parts, context);
        }
    }

    /// The members of a group take its place in the order.
    void Flatten(int groupIndex, const Item* outermost) {
        const std::vector<Item>& items = _plan._groups[groupIndex].Items;
        // By sorting order, then nearness, then as visited, which is the order of the items: sorting whole numbers
        // and moving each item once costs half of sorting the items, compared member by member.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> order(items.size());
        for (size_t index = 0; index < items.size(); ++index)
            order[index] = {OrderOf(items[index]), static_cast<std::uint32_t>(index)};
        std::sort(order.begin(), order.end());
        for (const auto& [key, index] : order) {
            const Item& item = items[index];
            const Item& leader = outermost ? *outermost : item;
            if (item.GroupIndex != Item::None) {
                Flatten(item.GroupIndex, &leader);
                continue;
            }
            Item& flat = _plan._items.emplace_back(item);
            flat.SortingOrder = leader.SortingOrder;
            flat.Nearness = leader.Nearness;
        }
    }

private:
    /// The sorting order and then the nearness as one whole number that sorts as they do.
    static std::uint64_t OrderOf(const Item& item) {
        // Negative zero sorts with zero.
        const auto nearness = std::bit_cast<std::uint32_t>(item.Nearness == 0 ? 0.0f : item.Nearness);
        const std::uint32_t near = (nearness & 0x80000000u) != 0 ? ~nearness : nearness | 0x80000000u;
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.SortingOrder) ^ 0x80000000u) << 32 | near;
    }

    Item& AddItem(const Node& node, int sortingOrder, int groupIndex) {
        const float z = node.Position().z;
        return _plan._groups[groupIndex].Items.emplace_back(Item{.SortingOrder = sortingOrder,
                                                                 .Nearness = std::isnan(z) ? 0 : -z,
                                                                 .Sequence = _sequence++,
                                                                 .Layer = node.Layer,
                                                                 .Within = groupIndex});
    }

    void BeginSheet(Canvas& canvas, Context& context) {
        Canvas& root = context.SheetIndex == Item::None ? canvas : *_plan._sheets[context.SheetIndex].Root;
        context.SheetIndex = static_cast<int>(_plan._sheets.size());
        _plan._sheets.push_back({&canvas, &root, root.FacedCamera(), root.Mode == CanvasMode::World});
        AddItem(root.GetNode(), canvas.SortingOrder, context.GroupIndex).SheetIndex = context.SheetIndex;
    }

    void VisitInWorld(Node& node, const Parts& parts, Context& context) {
        _plan._worldNodes.push_back({&node, context.Groups, context.WorldParent, parts.MayTakeTaps});
        context.WorldParent = static_cast<int>(_plan._worldNodes.size()) - 1;
        if (parts.SortingGroup) {
            const auto index = static_cast<int>(_plan._groups.size());
            AddItem(node, parts.SortingGroup->SortingOrder, context.GroupIndex).GroupIndex = index;
            _plan._groups.push_back({.Parent = std::exchange(context.GroupIndex, index)});
        }
        if (parts.SpriteMask) {
            _plan._groups[context.GroupIndex].Masks.push_back(parts.SpriteMask);
        }
        // Under a group that hides it and lets taps through, what a node draws is neither painted nor hit, so it
        // need not be sorted either: a stage's tiles wait so while the stage is set up on them.
        const bool isVeiled = context.Groups.Alpha <= 0 && !context.Groups.BlocksTaps;
        for (Renderer* renderer : isVeiled ? std::span<Renderer*>() : std::span(_renderers)) {
            Item& item = AddItem(node, renderer->SortingOrder, context.GroupIndex);
            item.Drawn = renderer;
            item.WorldNode = context.WorldParent;
            item.Alpha = context.Groups.Alpha;
        }
        VisitChildren(node, context);
    }

    void VisitOnSheet(Node& node, const Parts& parts, const Context& context) {
        const auto add = [&](Step::Kind kind, Renderer* renderer = nullptr) {
            _plan._sheets[context.SheetIndex].Steps.push_back(
                {kind, &node, context.Groups, renderer, parts.Mask, parts.MayTakeTaps});
        };
        Renderer* const shape = parts.Mask && !_renderers.empty() ? _renderers.front() : nullptr;
        add(Step::Kind::Enter);
        for (Renderer* renderer : _renderers) {
            if (renderer != shape || parts.Mask->ShowGraphic) {
                add(Step::Kind::Draw, renderer);
            }
        }
        if (parts.Clips) {
            add(Step::Kind::PushClip);
        }
        if (shape) {
            add(Step::Kind::PushMask, shape);
        }
        VisitChildren(node, context);
        if (shape) {
            add(Step::Kind::PopMask);
        }
        if (parts.Clips) {
            add(Step::Kind::PopClip);
        }
    }

    void VisitChildren(const Node& node, const Context& context) {
        for (const Ref<Node>& child : node.Children()) {
            Visit(*child, context);
        }
    }

    PaintPlan& _plan;
    /// Those of the node being visited, until its children are.
    std::vector<Renderer*> _renderers;
    int _sequence = 0;
};

void PaintPlan::Build() {
    _items.clear();
    _sheets.clear();
    _worldNodes.clear();
    _groups.resize(1);
    _groups[0].Items.clear();
    _groups[0].Masks.clear();

    Builder builder(*this);
    for (const Ref<Node>& root : Scenes::Roots()) {
        builder.Visit(*root, {});
    }
    builder.Flatten(0, nullptr);
}

}
