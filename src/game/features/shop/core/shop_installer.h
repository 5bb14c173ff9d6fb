#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Features::Shop {

struct ShopInstaller {
    static void Install(Container& container);
    /// The services alone, without the flows that show views.
    static void InstallServices(Container& container);
};

}
