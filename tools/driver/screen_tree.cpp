/*
 * Describes what the screen shows and finds where a tap on a node has to go. Everything rests on
 * the list of painted nodes: ShownRect reduces each to the part in sight, and Reaches decides
 * whether the topmost node at a point answers for the one that was meant. Inside, y is counted
 * from the bottom as the hit tests do; the bounds and tap points given out count it from the top.
 * Each public function that needs a hit test makes a new one, so its answer holds only until the
 * screen changes.
 */
#include "driver/screen_tree.h"

#include "engine/input/hit_test.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "runtime/strings.h"

namespace Pelagrin {

namespace {

constexpr float FaintestAlpha = 0.01f;

Rect WorldBounds(const Node& node) {
    // A collider comes first because it is the area that takes taps, then a sprite. A text's own
    // extent is used only when the node has an empty rectangle, which would otherwise say nothing
    // about its size.
    if (const auto colliders = RunningOn<BoxCollider>(node); !colliders.empty())
        return colliders.front()->WorldBounds();
    if (const auto sprites = RunningOn<SpriteRenderer>(node); !sprites.empty())
        return sprites.front()->WorldBounds();
    if (const auto texts = RunningOn<Text>(node); !texts.empty() && node.LocalRect().IsEmpty())
        return WorldBoundsOf(node, texts.front()->Layout().Bounds);
    return node.WorldRect();
}

/// What shows of the node, in screen points. Nothing when it is faded out, scaled away, clipped or off the screen.
std::optional<Rect> ShownRect(const PaintedNode& painted) {
    const Node& node = *painted.Target;
    // The product is 0 as soon as either axis is scaled to nothing.
    if (painted.Alpha < FaintestAlpha || node.WorldScale().x * node.WorldScale().y == 0)
        return std::nullopt;
    auto toScreen = [&](Vec2 point) {
        return painted.Camera ? painted.Camera->WorldToScreen(Vec3(point, 0)) : WorldToScreen(node, Vec3(point, 0));
    };
    const Rect world = WorldBounds(node);
    const Rect bounds = Rect::FromMinMax(toScreen(world.Min()), toScreen(world.Max()));
    const Rect screen{0, 0, Screen::Width(), Screen::Height()};
    const Rect window = painted.Clip.value_or(screen).Intersection(screen);
    // A rectangle without area cannot be judged by overlap, so its centre decides whether it is in
    // sight.
    if (bounds.IsEmpty())
        return window.Contains(bounds.Center()) ? std::optional(bounds) : std::nullopt;
    // Cut to what is in sight, so that its centre can be tapped: a node from x -100 to 100 is
    // shown from 0 to 100 and tapped at 50, not at the screen's edge.
    return bounds.Overlaps(window) ? std::optional(bounds.Intersection(window)) : std::nullopt;
}

bool TakesTaps(const Node& node) {
    return !RunningOn<IPointerHandler>(node).empty() || !RunningOn<BoxCollider>(node).empty();
}

bool Draws(const Node& node) {
    return std::ranges::any_of(RunningOn<Renderer>(node),
                               [](const Handle<Renderer>& renderer) { return renderer->Color.A >= FaintestAlpha; });
}

/// Whether a tap that lands on `hit` counts as one on `node`: its own parts do, and so does the button around a label.
bool Reaches(const Handle<Node>& hit, const Node& node) {
    return hit && (hit == &node || hit->IsUnder(node) || hit == PointerReceiverOf(const_cast<Node*>(&node)));
}

bool IsTappable(const HitTest& hits, Node& node, Vec2 point) {
    // A node without a button is judged by the other conditions alone; one with a button must also
    // be ready to take a click.
    const Handle<Button> button = node.GetComponent<Button>();
    return TakesTaps(node) && Input::AreHandlersEnabled() && (!button || button->TakesClick()) &&
           Reaches(hits.TopmostAt(point), node);
}

bool IsNamedBy(const Node& node, const std::vector<std::string>& names) {
    // The path is matched from its end. The last name must be the node's own, and the others must
    // turn up in order among its ancestors, with gaps allowed: "Popup/Close" fits
    // Root/Popup/Panel/Close, but "Panel/Popup/Close" does not. An empty path fits nothing.
    auto wanted = names.rbegin();
    if (wanted == names.rend() || node.Name() != *wanted)
        return false;
    for (const Node* ancestor = &node; ancestor && wanted != names.rend(); ancestor = ancestor->Parent()) {
        if (ancestor->Name() == *wanted)
            ++wanted;
    }
    return wanted == names.rend();
}

std::optional<Rect> ShownRectOf(const HitTest& hits, const Node& node) {
    // Searched from the end, so if a node is painted more than once, the painting on top counts.
    const auto painted = std::find_if(hits.Painted().rbegin(), hits.Painted().rend(),
                                      [&](const PaintedNode& candidate) { return candidate.Target == &node; });
    return painted == hits.Painted().rend() ? std::nullopt : ShownRect(*painted);
}

}

std::vector<VisibleNode> VisibleNodes() {
    const HitTest hits;
    std::vector<VisibleNode> nodes;
    for (const PaintedNode& painted : hits.Painted()) {
        Node& node = *painted.Target;
        // Nodes that neither draw nor take taps, such as mere groups, are left out.
        const std::optional<Rect> shown = Draws(node) || TakesTaps(node) ? ShownRect(painted) : std::nullopt;
        if (!shown)
            continue;
        const auto texts = RunningOn<Text>(node);
        // The top edge is turned over to count from above: on a screen 1920 high, a node from 100
        // to 300 gets a Y of 1620. The tap test keeps the unturned centre.
        nodes.push_back({.Target = &node,
                         .Path = node.Path(),
                         .Bounds = {shown->X, Screen::Height() - shown->Max().y, shown->Width, shown->Height},
                         .Text = texts.empty() ? std::nullopt : std::optional(texts.front()->GetText()),
                         .Tappable = IsTappable(hits, node, shown->Center())});
    }
    return nodes;
}

bool IsNamedBy(const Node& node, std::string_view path) {
    return IsNamedBy(node, Split(path, '/', SplitOptions::RemoveEmpty));
}

std::vector<Handle<Node>> FindAllVisible(std::string_view path) {
    const std::vector<std::string> names = Split(path, '/', SplitOptions::RemoveEmpty);
    std::vector<Handle<Node>> found;
    for (const PaintedNode& painted : RenderSystem::PaintedNodes()) {
        const Node& node = *painted.Target;
        // A template's root is named by its path, so a name may hold slashes of its own.
        const bool named = IsNamedBy(node, names) || ("/" + node.Path()).ends_with("/" + std::string(path));
        // The slash put before both sides makes whole names match: "Close" fits Popup/Close but
        // not Popup/AutoClose. A node painted twice is still listed once.
        if (named && ShownRect(painted) && !Contains(found, painted.Target))
            found.emplace_back(painted.Target);
    }
    return found;
}

Handle<Node> FindVisible(std::string_view path) {
    const std::vector<Handle<Node>> found = FindAllVisible(path);
    if (found.empty())
        throw std::runtime_error("nothing on the screen is called \"" + std::string(path) + "\"");

    const HitTest hits;
    std::vector<Handle<Node>> uncovered;
    std::vector<std::string> paths;
    for (const Handle<Node>& node : found) {
        paths.push_back(node->Path());
        const std::optional<Rect> shown = ShownRectOf(hits, *node);
        // A single match is accepted even when something covers it, so that TapPointOf can say
        // what is in the way. Among several, only those that a tap would reach count, and exactly
        // one must remain; the error lists all the matches, covered ones too.
        if (found.size() == 1 || (shown && Reaches(hits.TopmostAt(shown->Center()), *node)))
            uncovered.push_back(node);
    }
    if (uncovered.size() != 1)
        throw std::runtime_error("\"" + std::string(path) + "\" could be any of " + Join(", ", paths));
    return uncovered.front();
}

Vec2 TapPointOf(const Node& node) {
    // Fails in three ways, each with its own message: the node is not in sight, nothing at its
    // centre takes taps, or something else would get the tap. So a point that is returned led to
    // the node when it was tested.
    const HitTest hits;
    const std::optional<Rect> shown = ShownRectOf(hits, node);
    if (!shown)
        throw std::runtime_error("\"" + node.Path() + "\" is not on the screen");
    const Handle<Node> hit = hits.TopmostAt(shown->Center());
    if (!hit)
        throw std::runtime_error("\"" + node.Path() + "\" takes no taps");
    if (!Reaches(hit, node))
        throw std::runtime_error("a tap on \"" + node.Path() + "\" would land on \"" + hit->Path() + "\"");
    return {shown->Center().x, Screen::Height() - shown->Center().y};
}

}
