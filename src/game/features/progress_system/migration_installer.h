#pragma once

namespace Pelagrin {
class Container;
}

namespace Pelagrin::Game::Features::ProgressSystem {

/// The rules that adapt an older save to this version's content, for the global container.
struct MigrationInstaller {
    static void Install(Container& container);
};

}
