/*
 * Describes what the shop sells and hands out as plain records that are filled from the document
 * "shop_config". ShopConfigContainer sits at the top and holds the store, the timed offers and the
 * daily rewards; the store splits into cohorts, a cohort into products, and a product into the
 * resources it grants. Each record names its serialized members in FIELDS. The rules for the whole
 * tree are set once, on the container.
 */
#pragma once

#include "core/data/remote/document_rules.h"
#include "core/data/remote/offers_config.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

// Has the same members and numbers as the enum below, yet is a type of its own, so a place in one
// layout can't be assigned to the other by mistake. A product carries one of each.
ENUM(PartialPositionWithSpecials, None = 0, Pack_1 = 1, Pack_2 = 2, Simple_1 = 3, Simple_2 = 4, Simple_3 = 5);
ENUM(PartialPositionNoSpecials, None = 0, Pack_1 = 1, Pack_2 = 2, Simple_1 = 3, Simple_2 = 4, Simple_3 = 5);
ENUM(ShopProductTag, Ordinary = 0, BestValue = 1, BestPrice = 2);
ENUM(ShopProductType, Pack = 0, Simple = 1);
ENUM(DailyShopRewardClaimType, Free = 0, RewardedAds = 1);

struct RewardViewData {
    // The kind of resource, not an identifier of this reward.
    ResourceSystem::ResourceType Id{};
    int Amount = 0;

    FIELDS(Id, Amount);
};

/// One product of the store.
struct ActualInAppConfig {
    std::string Id;
    PartialPositionWithSpecials PartialPlace{};
    PartialPositionNoSpecials PartialPlaceNoExclusive{};
    int Queue = 0;
    ShopProductTag Tag{};
    ShopProductType Type{};
    std::string ImageId;
    std::string BackgroundHexColor;
    std::string LocalizationKey;
    std::vector<RewardViewData> Resources;
    bool IsExclusive = false;
    bool IsStarter = false;
    bool IsNoAds = false;
    int ExclusivePackCounter = 0;
    int DiscountMultiplier = 0;
    double DefaultPrice = 0;

    // A member is read and written only if it is listed here, under the name it has in the struct,
    // so a new member needs an entry and a renamed one changes the document's key.
    FIELDS(Id, PartialPlace, PartialPlaceNoExclusive, Queue, Tag, Type, ImageId, BackgroundHexColor, LocalizationKey,
           Resources, IsExclusive, IsStarter, IsNoAds, ExclusivePackCounter, DiscountMultiplier, DefaultPrice);
};

// The shape {"InApps": [...]}, shared by the cohorts and the comeback offer.
struct InAppConfigsData {
    std::vector<ActualInAppConfig> InApps;

    FIELDS(InApps);
};

/// The packs offered to each of the three spending cohorts.
struct StoreConfig {
    // The cohorts share nothing: a pack meant for all three has to stand in each list.
    InAppConfigsData FirstCohortItems;
    InAppConfigsData SecondCohortItems;
    InAppConfigsData ThirdCohortItems;

    FIELDS(FirstCohortItems, SecondCohortItems, ThirdCohortItems);
};

struct CascadeConfig {
    int SecondLevelMinPaycheck = 0;
    int ThirdLevelMinPaycheck = 0;
    int TrackingPeriodMinutes = 0;

    FIELDS(SecondLevelMinPaycheck, ThirdLevelMinPaycheck, TrackingPeriodMinutes);
};

struct DailyShopRewardConfigData {
    int level = 0;
    int index = 0;
    int rewardAmount = 0;
    int cooldown = 0;
    ResourceSystem::ResourceType rewardType{};
    DailyShopRewardClaimType claimType{};

    FIELDS(level, index, rewardAmount, cooldown, rewardType, claimType);
};

struct DailyShopRewardConfigContainer {
    // The extra level mirrors the document, where the slots lie under "DailyRewards" and then
    // "data". The lowercase names are keys too.
    std::vector<DailyShopRewardConfigData> data;

    FIELDS(data);
};

struct DailyShopRewardConfig {
    int DailyRewardPosition = 0;
    DailyShopRewardConfigContainer DailyRewards;

    FIELDS(DailyRewardPosition, DailyRewards);
};

/// The document "shop_config".
struct ShopConfigContainer {
    // The qualifier is needed because the member has the name of its type. DailyRewardConfig
    // differs from its type's name, so it does without.
    Core::Data::StoreConfig StoreConfig;
    Core::Data::CascadeConfig CascadeConfig;
    Core::Data::ChainOfferConfig ChainOfferConfig;
    Core::Data::LuckyCouponConfig LuckyCouponConfig;
    DailyShopRewardConfig DailyRewardConfig;
    Core::Data::StarterPackConfig StarterPackConfig;
    Core::Data::TicketsSaleConfig TicketsSaleConfig;
    Core::Data::EnergyOfferConfig EnergyOfferConfig;
    InAppConfigsData ComebackOfferConfig;

    FIELDS(StoreConfig, CascadeConfig, ChainOfferConfig, LuckyCouponConfig, DailyRewardConfig, StarterPackConfig,
           TicketsSaleConfig, EnergyOfferConfig, ComebackOfferConfig);

    /// A pack's marks, discount and looks are left out where it has none.
    static DocumentRules Rules() {
        // Names such as Tag and IsNoAds belong to the products several levels down, not to this
        // container. Whatever is not listed must be present: a product has to state its Queue and
        // DefaultPrice even when they are 0, while one without a Tag is Ordinary.
        return {.NeedsEveryMember = true,
                .Optional = {"IsExclusive", "IsNoAds", "IsStarter", "Tag", "DiscountMultiplier", "ExclusivePackCounter",
                             "BackgroundHexColor", "isInChest"}};
    }
    /// Each cohort has packs to sell, and a pack grants only what a purchase can give.
    void CheckRules() const;
};

}
