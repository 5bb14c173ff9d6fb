/*
 * Sizes and places nodes from what their children, texts and pictures prefer. Enabled controllers
 * register themselves, and each frame, or a call to `Rebuild`, applies them from the root
 * downwards. Measuring goes the other way: `PreferredSize` asks a group, which asks its children
 * through `SizeOf`, and changes no node. Measuring and applying share `ArrangeChildren`, so a
 * group asks for the same arrangement that it later makes. Arrangements have y down, and only
 * `LayoutGroup::Apply` turns them into local positions with y up.
 */
#include "engine/ui/layout.h"

#include "engine/ui/graphic.h"

namespace Pelagrin {

REGISTER_TYPE(LayoutElement);
REGISTER_TYPE(ContentSizeFitter);
REGISTER_TYPE(RowLayout);
REGISTER_TYPE(ColumnLayout);
REGISTER_TYPE(GridLayout);
REGISTER_TYPE(FlowLayout);

namespace {

/// Differences in size below this come from rounding.
constexpr float Tolerance = 0.01f;

std::vector<LayoutController*>& RunningControllers() {
    // Never destroyed, so a controller that is disabled while the program shuts down still finds
    // the list.
    static auto* controllers = new std::vector<LayoutController*>;
    return *controllers;
}

/// The first of its kind that is enabled: a node may hold a group that stands in for another while it is off.
template <class T>
const T* EnabledOn(const Node& node) {
    const T* first = node.GetComponent<T>().Get();
    if (!first || first->IsEnabled())
        return first;
    for (const Handle<T>& component : node.GetComponents<T>()) {
        if (component->IsEnabled())
            return component.Get();
    }
    return nullptr;
}

/// Parents go before their children, and a node is sized before its children are placed.
int TurnOf(const LayoutController& controller) {
    // A root counts as depth 1, so its fitter gets turn 2 and its group 3, while a child's fitter
    // gets 4 and the child's group 5.
    int depth = 0;
    for (const Node* node = &controller.GetNode(); node; node = node->Parent())
        ++depth;
    return 2 * depth + (dynamic_cast<const LayoutGroup*>(&controller) ? 1 : 0);
}

void ApplyInTurn(const std::vector<LayoutController*>& controllers, LayoutController::Rewrite rewrite) {
    // All turns are worked out before the first is applied, so a controller that registers or
    // leaves during `Apply` does not disturb the loop.
    std::multimap<int, LayoutController*> turns;
    for (LayoutController* controller : controllers)
        turns.emplace(TurnOf(*controller), controller);
    for (const auto& [turn, controller] : turns)
        controller->Apply(rewrite);
}

void Resize(Node& node, Vec2 size) {
    if (glm::distance(node.Size(), size) > Tolerance)
        node.SetSize(size);
}

template <class Slots>
Vec2 ExtentOf(const Slots& slots) {
    Vec2 extent;
    for (const auto& slot : slots)
        extent = glm::max(extent, slot.Place.Max());
    return extent;
}

}

void Layout::Rebuild(Borrowed<Node> node) {
    std::vector<LayoutController*> controllers;
    for (const Handle<LayoutController>& controller : node->GetComponentsInChildren<LayoutController>()) {
        if (controller->IsEnabled())
            controllers.push_back(controller.Get());
    }
    // Puts children back even when the arrangement equals the last one, for instance after a tween
    // has moved them.
    ApplyInTurn(controllers, LayoutController::Rewrite::Always);
}

void Layout::RunFrame() {
    RunGuarded([] { ApplyInTurn(RunningControllers(), LayoutController::Rewrite::IfChanged); });
}

Vec2 Layout::PreferredSize(const Node& node, std::optional<float> width) {
    // The element's width has to be known before measuring, since a text's height depends on where
    // it wraps. A group is asked before a graphic, so a panel with a background picture takes the
    // size of its contents. With neither, the node's present size stands.
    const auto* element = EnabledOn<LayoutElement>(node);
    if (element && element->Width)
        width = element->Width;
    Vec2 size = node.Size();
    if (const auto* group = EnabledOn<LayoutGroup>(node))
        size = group->Measure(width);
    else if (const auto* graphic = EnabledOn<Graphic>(node))
        size = graphic->PreferredSize(width);
    return element ? Vec2(element->Width.value_or(size.x), element->Height.value_or(size.y)) : size;
}

void LayoutController::WhenEnabled() {
    RunningControllers().push_back(this);
}

void LayoutController::WhenDisabled() {
    std::erase(RunningControllers(), this);
}

Vec2 ContentSizeFitter::Fit(Vec2 size) const {
    // Width is settled first, because the height is measured at that width. `MaxWidth` beats
    // `MinSize`: a preferred 500 with a maximum of 300 gives 300, and the text then wraps at 300.
    if (Width)
        size.x = std::min(std::max(Layout::PreferredSize(GetNode()).x, MinSize.x), MaxWidth.value_or(INFINITY));
    if (Height)
        size.y = std::max(Layout::PreferredSize(GetNode(), size.x).y, MinSize.y);
    return size;
}

void ContentSizeFitter::Apply(Rewrite) {
    Resize(GetNode(), Fit(GetNode().Size()));
}

void LayoutGroup::WhenEnabled() {
    LayoutController::WhenEnabled();
    // Forgets the last arrangement, so the next frame places the children again even if nothing
    // has changed since the group was switched off.
    _applied.clear();
}

Vec2 LayoutGroup::AlignFactors() const {
    // The alignments are listed in rows of three. `Right` is 5, which gives column 2 and row 1, so
    // the factors are (1, 0.5): all spare width goes to the left, half the spare height above.
    const int index = static_cast<int>(Align);
    return Vec2(Vec2Int(index % 3, index / 3)) / 2.0f;
}

Vec2 LayoutGroup::SizeOf(const Node& child, std::optional<float> width) const {
    Vec2 size = FitChildren ? Layout::PreferredSize(child, width) : child.Size();
    if (const auto* element = EnabledOn<LayoutElement>(child))
        size = {element->Width.value_or(size.x), element->Height.value_or(size.y)};
    size.x = width.value_or(size.x);
    // The child's own fitter has the last word, because it runs after this group and would
    // otherwise change the size that the group had reckoned with.
    const auto* fitter = EnabledOn<ContentSizeFitter>(child);
    return fitter ? fitter->Fit(size) : size;
}

std::vector<LayoutGroup::Slot> LayoutGroup::ArrangeChildren(const Room& room) const {
    std::vector<Slot> slots;
    for (const Ref<Node>& child : GetNode().Children()) {
        const auto* element = EnabledOn<LayoutElement>(*child);
        if (child->IsActiveSelf() && !(element && element->Ignore))
            slots.push_back({child, {}});
    }
    // Reversed before arranging, so the places are dealt out in the new order.
    if (Reverse)
        std::ranges::reverse(slots);
    Arrange(slots, room);
    return slots;
}

Vec2 LayoutGroup::Measure(std::optional<float> width) const {
    // The height stays open, since it is what is being asked. A width of 300 with 10 of padding on
    // each side leaves 280 for the children.
    const Room room{.Width = width ? std::optional(*width - PaddingSize().x) : std::nullopt};
    return ExtentOf(ArrangeChildren(room)) + PaddingSize();
}

void LayoutGroup::Apply(Rewrite rewrite) {
    const Rect own = GetNode().LocalRect();
    const Vec2 inner = own.Size() - PaddingSize();
    std::vector<Slot> slots = ArrangeChildren({inner.x, inner.y});
    // The top left corner in y-down terms, plus the share of spare room. A rectangle from y -100
    // to 100 with a top padding of 10 starts at -90, which is 90 in local space.
    const Vec2 corner = Vec2(own.X + Padding.x, Padding.w - own.Max().y) + (inner - ExtentOf(slots)) * AlignFactors();
    for (Slot& slot : slots) {
        slot.Place.X += corner.x;
        slot.Place.Y += corner.y;
    }
    // Compares wanted places with those last applied, not with where the children are now, so a
    // child in mid-tween is left alone. The corner is already added, so a resized parent counts as
    // a change.
    if (rewrite == Rewrite::IfChanged && slots == _applied)
        return;

    for (const auto& [child, place] : slots) {
        Resize(*child, place.Size());
        // Back to y up: a place at Y -90 with height 40 has its lower edge at 50, and a pivot of
        // 0.5 puts the child at 70.
        child->SetLocalPosition(Vec2(place.X, -place.Max().y) + place.Size() * child->Pivot());
    }
    _applied = std::move(slots);
}

void LineLayout::Arrange(std::vector<Slot>& slots, const Room& room) const {
    const int across = 1 - _axis;
    const std::optional<float> length = _axis == 0 ? room.Width : room.Height;
    const std::optional<float> breadth = !Stretch ? std::nullopt : _axis == 0 ? room.Height : room.Width;

    std::vector<Vec2> sizes;
    std::vector<float> shares;
    // Starts one gap short, as there is one gap fewer than children: three of 100 with a spacing
    // of 10 use 320.
    float used = -Spacing[_axis];
    float broadest = 0;
    for (const Slot& slot : slots) {
        // A stretched column passes its width on, so that texts are measured at the width they
        // will get.
        Vec2& size = sizes.emplace_back(SizeOf(*slot.Child, _axis == 1 ? breadth : std::nullopt));
        const auto* element = EnabledOn<LayoutElement>(*slot.Child);
        // A flexible child's present length is what it was given last time, not what it needs.
        if (shares.emplace_back(element ? element->Flexible : 0) > 0 && !FitChildren)
            size[_axis] = (_axis == 0 ? element->Width : element->Height).value_or(0);
        size[across] = breadth.value_or(size[across]);
        used += size[_axis] + Spacing[_axis];
        broadest = std::max(broadest, size[across]);
    }

    // An open length leaves nothing to share. With 400 of room and 320 used, shares of 1 and 3
    // receive 20 and 60.
    const float spare = std::max(length.value_or(0) - used, 0.0f);
    const float allShares = std::accumulate(shares.begin(), shares.end(), 0.0f);
    Vec2 corner;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (shares[i] > 0)
            sizes[i][_axis] += spare * shares[i] / allShares;
        // Lines the child up with the broadest one, not with the room; `Apply` aligns the whole
        // line in the room.
        corner[across] = (broadest - sizes[i][across]) * AlignFactors()[across];
        slots[i].Place = {corner.x, corner.y, sizes[i].x, sizes[i].y};
        corner[_axis] += sizes[i][_axis] + Spacing[_axis];
    }
}

void GridLayout::Arrange(std::vector<Slot>& slots, const Room& room) const {
    const Vec2 step = CellSize + Spacing;
    // The last column needs no gap after it, hence the added spacing: 320 of room holds three
    // cells of 100 with gaps of 10. An open width puts all in one row.
    const int fitting = room.Width ? FloorToInt((*room.Width + Spacing.x + Tolerance) / step.x) : Count(slots);
    const int columns = Columns > 0 ? Columns : std::max(fitting, 1);
    for (int i = 0; i < Count(slots); ++i) {
        const Vec2 corner = step * Vec2(Vec2Int(i % columns, i / columns));
        slots[i].Place = {corner.x, corner.y, CellSize.x, CellSize.y};
    }
}

void FlowLayout::Arrange(std::vector<Slot>& slots, const Room& room) const {
    struct Row {
        Vec2 Size;
        std::vector<Rect*> Places;
    };
    std::vector<Row> rows;
    float widest = 0;
    for (Slot& slot : slots) {
        const Vec2 size = SizeOf(*slot.Child);
        // A new row takes its child at once, so one wider than the room gets a row to itself. The
        // negative start cancels the gap before the first child.
        if (rows.empty() || rows.back().Size.x + Spacing.x + size.x > room.Width.value_or(INFINITY) + Tolerance)
            rows.push_back({{-Spacing.x, 0}, {}});
        Row& row = rows.back();
        slot.Place = {row.Size.x + Spacing.x, 0, size.x, size.y};
        row.Size = glm::max(row.Size, slot.Place.Max());
        // These pointers hold only as long as `slots` is not resized.
        row.Places.push_back(&slot.Place);
        widest = std::max(widest, row.Size.x);
    }

    float top = 0;
    for (const Row& row : rows) {
        for (Rect* place : row.Places) {
            // Rows can be aligned only now that the widest is known.
            place->X += (widest - row.Size.x) * AlignFactors().x;
            place->Y = top + (row.Size.y - place->Height) * AlignFactors().y;
        }
        top += row.Size.y + Spacing.y;
    }
}

}
