#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/ticket_sale/ticket_sale_signals.h"

/// There is no ticket sale yet: nothing answers its signal.
namespace Pelagrin::Game::Features::TicketSale {

struct PendingTicketSaleInstaller {
    static void Install(Container& container) { InstallSignalAsync<TicketSaleOfferSignals::Clicked>(container); }
};

}
