#pragma once

namespace Pelagrin {
class Container;
}

namespace Pelagrin::Game::Features::ProgressSystem {

/// The progress store and every record, for the global container.
struct PlayerProgressInstaller {
    static void Install(Container& container);
};

}
