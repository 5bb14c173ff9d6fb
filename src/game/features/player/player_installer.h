#pragma once

namespace Pelagrin {
class Container;
}

namespace Pelagrin::Game::Features::Player {

/// The profile and the avatars. It goes before the progress store, so that the avatars hear the first load.
struct PlayerInstaller {
    static void Install(Container& container);
};

}
