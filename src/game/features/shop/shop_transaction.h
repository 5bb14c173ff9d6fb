#pragma once

#include "core/data/remote/shop_config.h"
#include "game/features/shop/deal_view_data.h"

namespace Pelagrin::Game::Features::Shop {

/// Grants the rewards of a bought deal.
class IShopTransaction : public virtual Object {
public:
    virtual void AddResources(const DealViewData& deal) = 0;
};

/// The document "shop_config", read once.
class IShopConfigService : public virtual Object {
public:
    virtual const Core::Data::CascadeConfig& CascadeConfig() const = 0;
    virtual const Core::Data::DailyShopRewardConfig& DailyRewardConfig() const = 0;
    virtual const Core::Data::ChainOfferConfig& ChainOfferConfig() const = 0;
    virtual const Core::Data::LuckyCouponConfig& LuckyCouponConfig() const = 0;
    virtual const Core::Data::StoreConfig& StoreConfig() const = 0;
    virtual const Core::Data::StarterPackConfig& StarterPackConfig() const = 0;
    virtual const Core::Data::TicketsSaleConfig& TicketsSaleConfig() const = 0;
    virtual const Core::Data::EnergyOfferConfig& EnergyOfferConfig() const = 0;
    virtual const Core::Data::InAppConfigsData& ComebackOfferConfig() const = 0;
    /// The deals of a spending cohort: 3 the third's, 2 the second's, any other the first's.
    virtual const Core::Data::InAppConfigsData& GetInAppConfiguration(int cascadeLevel) const = 0;
};

}
