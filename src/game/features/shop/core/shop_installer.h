#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Features::Shop {

struct ShopInstaller {
    static void Install(Container& container);
};

}
