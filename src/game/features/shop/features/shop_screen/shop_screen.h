#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Features::Shop {

/// The shop screen: its flow, opened by the coins counter and the menu, and its view.
struct ShopScreenInstaller {
    static void Install(Container& container);
};

}
