#pragma once

#include "engine/scene/node.h"

namespace Pelagrin {

/// A node that draws or takes taps on the screen now.
struct VisibleNode {
    Handle<Node> Target;
    std::string Path;
    /// In pixels from the top left.
    Rect Bounds;
    std::optional<std::string> Text;
    /// It would answer a tap in its middle.
    bool Tappable = false;
};

/// Back to front.
std::vector<VisibleNode> VisibleNodes();

/// Whether the path names the node, as `FindAllVisible` reads it.
bool IsNamedBy(const Node& node, std::string_view path);
/// The nodes on the screen that a path names. It ends with a node's name, and may leave out any of the ancestors:
/// "Close" and "Settings/Close" both name "Canvas/Settings/Panel/Close".
std::vector<Handle<Node>> FindAllVisible(std::string_view path);
/// Of several such nodes, the only one that nothing covers. Throws when that leaves none or many.
Handle<Node> FindVisible(std::string_view path);

/// The middle of what shows of the node, in pixels from the top left. Throws when a tap there would go elsewhere.
Vec2 TapPointOf(const Node& node);

}
