/*
 * Declares a tag type for a signal that carries no data.
 */
#pragma once

namespace Pelagrin::Game::Features::TicketSale {

namespace TicketSaleOfferSignals {
struct Clicked {};
}

}
