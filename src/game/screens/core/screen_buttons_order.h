#pragma once

#include "engine/scene/node.h"
#include "game/screens/core/core_names.h"
#include "runtime/enums.h"

#include <map>

namespace Pelagrin::Game::Screens::Core {

ENUM(ScreenButtonType, NoAdsButton = 0, StarterPackButton = 1, LuckyCouponButton = 2, ChainOfferButton = 3,
     FireFlyButton = 4, StarBoxButton = 5, EnergyOfferButton = 6, EnergyAdsButton = 7, TicketSaleButton = 8);

/// A button that has a fixed place in one of the screens' columns.
class ISortableScreenElement : public virtual Object {
public:
    virtual Core::ScreenButtonType ScreenButtonType() const = 0;
    /// The object that is moved among its siblings.
    virtual Handle<Node> SceneObject() { return NodeOf(this); }
};

/// The lower a button's value, the higher it stands in its column.
using ButtonsOrder = std::map<ScreenButtonType, int>;

class ScreenButtonsOrderModel final : public Object {
    using enum ScreenButtonType;

public:
    const ButtonsOrder OffersLayout{
        {NoAdsButton, 0}, {StarterPackButton, 1}, {ChainOfferButton, 2}, {LuckyCouponButton, 3}, {TicketSaleButton, 4}};
    const ButtonsOrder EventsLayout{{StarBoxButton, 0}, {FireFlyButton, 1}};
    const ButtonsOrder StoryOffers{{EnergyAdsButton, 0}, {EnergyOfferButton, 1}, {TicketSaleButton, 2}};
};

/// Orders the active buttons under the layout. One that the order does not name goes last.
void SortButtons(Borrowed<Node> layout, const ButtonsOrder& order);

}
