#pragma once

#include "game/features/shop/deal_view_data.h"

namespace Pelagrin::Game::Features::Shop {

/// The deals on sale.
class IShopService : public virtual Object {
public:
    virtual std::vector<Ref<DealViewData>> Products() const = 0;
};

}
