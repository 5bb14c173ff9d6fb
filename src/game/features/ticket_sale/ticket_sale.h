#pragma once

#include "game/features/offers/offer_deals.h"
#include "game/features/shop/offer_button.h"
#include "game/features/ticket_sale/ticket_sale_signals.h"

/// Tickets, the special story's currency, for real money while that story runs. The deals' stock is never renewed.
namespace Pelagrin::Game::Features::TicketSale {

/// The deals, with the countdown to the end of the special story's event. Its show ends with the player's answer in
/// the model.
class ITicketSaleOfferPopupView : public IView<Offers::OfferBaseViewModel> {
public:
    virtual void UpdateTimer(TimeSpan remaining) = 0;
    virtual void ShowPurchaseLoader(bool show) = 0;
};

/// In the main screen's column of offers, and on the special story's screen: the event's countdown, and a tap that
/// opens the sale.
class IGoTicketSaleOfferButtonView : public Shop::IOfferButtonView {};

/// The signal, the sale and its button.
struct TicketSaleInstaller {
    static void Install(Container& container);
    /// All but the signal.
    static void InstallRules(Container& container);
};

}
