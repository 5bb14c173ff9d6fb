#pragma once

#include "game/features/shop/deal_view_data.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Shop {

class IShopConfig : public virtual Object {
public:
    ObservableValue<bool> HasStarterPackCounterLeft;

    /// While it is not, the coins counter is no button.
    virtual bool IsShopEnabled() const = 0;
    virtual bool CanShowPackOffers() const = 0;
    virtual bool IsStarterPackAvailable() const = 0;
    virtual TimeSpan GetStarterPackLeftTimer() const = 0;
    /// What is left of a limited deal's stock.
    virtual int GetLeftCounter(const DealViewData&) = 0;
};

}
