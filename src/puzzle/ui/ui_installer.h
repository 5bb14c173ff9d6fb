#pragma once

#include "engine/scene/node.h"

namespace Mahjong::UI {

/// The puzzle screen's share of a session's container. It also registers the manager, and the popups as the answers to
/// the exit, continue, win and retry requests.
struct UIInstaller {
    static void Install(Container& container, Node& scene);
};

}
