#pragma once

#include "core/extensions/container_extensions.h"

/// There is no ticket sale yet: nothing answers its signal.
namespace Pelagrin::Game::Features::TicketSale {

namespace TicketSaleOfferSignals {
struct Clicked {};
}

struct TicketSaleInstaller {
    static void Install(Container& container) { InstallSignalAsync<TicketSaleOfferSignals::Clicked>(container); }
};

}
