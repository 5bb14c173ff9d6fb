#pragma once

#include "core/data/remote/shop_config.h"

namespace Pelagrin::Game::Features::Shop {

struct PriceViewData {
    std::string PriceText;
};

/// One shop product, as shown and sold.
struct DealViewData : Object {
    /// The store's product id, and the deal's identity.
    std::string DealId;
    /// A localization key.
    std::string Title;
    std::string Description;
    std::string ImageId;
    Color BackgroundColor = Color::Clear;
    Core::Data::PartialPositionWithSpecials PartialShopPositionWithSpecials{};
    Core::Data::PartialPositionNoSpecials PartialPositionNoSpecials{};
    Core::Data::ShopProductTag Tag{};
    Core::Data::ShopProductType Type{};
    PriceViewData Price;
    PriceViewData OldPrice;
    std::vector<Core::Data::RewardViewData> Rewards;
    bool IsExclusive = false;
    bool IsStarterPack = false;
    bool IsNoAds = false;
    /// The stock of a limited deal: at the start, and now.
    int DefaultCounter = 0;
    int CurrentCounter = 0;
    /// The percentage of coins that a lucky coupon adds, and the coins before it did.
    int DiscountMultiplier = 0;
    int OldCoinsAmount = 0;
    double DefaultPrice = 0;

    bool operator==(const DealViewData& other) const { return DealId == other.DealId; }
};

}
