/*
 * Describes the settings of the offers: reward chains, coupon, starter pack, ticket and energy
 * sales, and the comeback deals. None of the records declares rules, so a check by CheckDocument
 * demands every listed member and holds numbers to DefaultRange. Ticket and energy sales share one
 * entry type, and a change to it reaches both.
 */
#pragma once

#include "core/resource_system/resource_type.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

struct ChainOfferReward {
    ResourceSystem::ResourceType type{};
    int amount = 0;
    bool isInChest = false;

    FIELDS(type, amount, isInChest);
};

struct ChainOfferConfigData {
    // CheckDocument looks for "Id" in any letter case, so two offers in one list with the same id
    // are refused.
    int id = 0;
    std::string productId;
    std::string price;
    std::string chestId;
    std::vector<ChainOfferReward> offerRewards;

    FIELDS(id, productId, price, chestId, offerRewards);
};

struct ChainOfferConfigContainer {
    std::vector<ChainOfferConfigData> offers;

    FIELDS(offers);
};

struct ChainOfferConfig {
    ChainOfferConfigContainer Rewards;

    FIELDS(Rewards);
};

struct LuckyCouponConfig {
    int DurationMinutes = 0;
    int CooldownMinutes = 0;

    FIELDS(DurationMinutes, CooldownMinutes);
};

struct StarterPackConfig {
    int AutoRaiseCooldown = 0;
    int Duration = 0;

    FIELDS(AutoRaiseCooldown, Duration);
};

struct OffersBaseData {
    int Value = 0;
    std::string DealId;
    bool BestValue = false;
    int OfferMaxStock = 0;
    std::string OriginalPrice;
    /// The store's localized price, filled at run time.
    std::string PriceString;

    // PriceString is not listed, so a document is not asked for it and it is not written back with
    // the rest.
    FIELDS(Value, DealId, BestValue, OfferMaxStock, OriginalPrice);
};

struct TicketsSaleConfig {
    std::vector<OffersBaseData> TicketSaleData;

    FIELDS(TicketSaleData);
};

struct EnergyOfferConfig {
    std::vector<OffersBaseData> EnergyOfferData;

    FIELDS(EnergyOfferData);
};

/// The document "energy_offer_config".
struct EnergyOfferConfigContainer {
    std::string StageId;
    std::string RepairId;
    int PopupCooldown = 0;
    int ButtonCooldown = 0;
    bool IsFeatureEnabled = false;

    FIELDS(StageId, RepairId, PopupCooldown, ButtonCooldown, IsFeatureEnabled);
};

struct ComebackOfferDeal {
    bool Enable = false;
    std::string DealId;
    int MaximumOffersCountPerDay = 0;

    FIELDS(Enable, DealId, MaximumOffersCountPerDay);
};

/// The document "comeback_offer_config".
struct ComebackOfferConfigContainer {
    // An empty list passes the checks, as no rule asks for it to be filled.
    std::vector<ComebackOfferDeal> Offers;

    FIELDS(Offers);
};

}
