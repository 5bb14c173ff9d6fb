#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// The configuration, analytics and strings of the publisher's SDK. It comes first in the global container, since
/// other installers read the configuration.
struct QuenzelInstaller {
    static void Install(Container& container);
};

}
