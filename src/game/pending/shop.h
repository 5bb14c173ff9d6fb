#pragma once

#include "game/features/shop/deal_view_data.h"
#include "runtime/streams.h"

/// There is no shop yet: nothing is on sale, and nothing was bought.
namespace Pelagrin::Game::Features::Shop {

class IShopService : public virtual Object {
public:
    virtual std::vector<Ref<DealViewData>> Products() const { return {}; }
};

class IShopConfig : public virtual Object {
public:
    ObservableValue<bool> HasStarterPackCounterLeft;

    virtual bool IsStarterPackAvailable() const { return false; }
    virtual TimeSpan GetStarterPackLeftTimer() const { return {}; }
    /// What is left of a limited deal's stock.
    virtual int GetLeftCounter(const DealViewData&) { return 0; }
};

class INoAdsService : public virtual Object {
public:
    /// Whether a bought period without interstitials runs.
    virtual bool IsActive() const { return false; }
};

}
