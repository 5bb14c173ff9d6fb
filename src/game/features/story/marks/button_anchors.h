#pragma once

#include "engine/scene/node.h"
#include "runtime/fields.h"

#include <string>

namespace Pelagrin::Game::Features::Story {

/// Where the mark of one repair stands over a building stage's scene.
struct ButtonAnchors {
    /// The repair's id.
    std::string id;
    Handle<Node> anchor;

    FIELDS(id, anchor);
};

}
