#pragma once

namespace Pelagrin {
class Container;
}

namespace Pelagrin::Game::Features::Story {

/// The story's model, for the local container.
struct StoryInstaller {
    static void Install(Container& container);
};

}
