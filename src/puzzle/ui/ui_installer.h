#pragma once

#include "engine/scene/node.h"

namespace Mahjong::API {
class IMahjongRegister;
}

namespace Mahjong::UI {

/// The puzzle screen's share of a session's container.
struct UIInstaller {
    /// The panels are looked for under `sceneRoot`.
    static void Install(Container& container, Borrowed<Node> sceneRoot);
    /// Registers the manager, and the popups as the answers to the exit, continue, win and retry requests.
    static void RegisterRequests(Container& container, API::IMahjongRegister& requests);
};

}
