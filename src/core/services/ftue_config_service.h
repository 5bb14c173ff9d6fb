/*
 * Gives typed read access to one remote record. An implementer supplies just `Record()`, and the
 * non-virtual getters read a field of it at each call, so nothing is cached here and a getter
 * answers from whatever record `Record()` returns at that moment. Values pass through as stored,
 * except the health restore time, which is turned from minutes into a time span.
 */
#pragma once

#include "core/data/remote/ftue_config.h"

namespace Pelagrin::Core::Services {

/// What a new player starts with, a few prices, and the level after which each feature opens.
class IFtueConfigService : public virtual Object {
public:
    // The record holds a plain number of minutes, so 30 there becomes a span of half an hour here,
    // and callers need not know the unit.
    TimeSpan HealthRestoreTime() const { return TimeSpan::FromMinutes(Record().HealthRestoreTime); }
    int HealthRefillRewardCost() const { return Record().HealthRefillRewardCost; }
    int StartCoins() const { return Record().StartCoins; }
    int StartBomb() const { return Record().StartBomb; }
    int StartGlove() const { return Record().StartGlove; }
    int StartShuffle() const { return Record().StartShuffle; }
    int StartBoomerang() const { return Record().StartBoomerang; }
    int CountEnergyLevel() const { return Record().CountEnergyLevel; }
    int CountCoinsStandardLevel() const { return Record().CountCoinsStandardLevel; }
    int CountCoinsSuperHardLevel() const { return Record().CountCoinsSuperHardLevel; }
    int CountCoinsHardLevel() const { return Record().CountCoinsHardLevel; }
    int CountCoinsMoneyLevelTriplet() const { return Record().CountCoinsMoneyLevelTriplet; }
    int CountLossMoneyLevel() const { return Record().CountLossMoneyLevel; }
    int ForceExitAfterLevel() const { return Record().ForceExitAfterLevel; }
    int ShowAdsWinScreenAfterLevel() const { return Record().ShowAdsWinScreenAfterLevel; }
    int CountCoinsAdditionalAdsWinScreen() const { return Record().CountCoinsAdditionalAdsWinScreen; }
    // The start and the end are two separate fields, and this class sets no order between them.
    // Whether the end levels themselves count is decided where they are compared.
    int StartSlotHelperAfterLevel() const { return Record().StartSlotHelperAfterLevel; }
    int EndSlotHelperAfterLevel() const { return Record().EndSlotHelperAfterLevel; }
    int ShowStoryAfterLevel() const { return Record().ShowStoryAfterLevel; }
    int ShowBubbleAdsAfterLevel() const { return Record().ShowBubbleAdsAfterLevel; }
    int ShowDailyRewardAfterLevel() const { return Record().ShowDailyRewardAfterLevel; }
    int ShopAvailableAfterLevel() const { return Record().ShopAvailableAfterLevel; }
    int ShopPacksAfterLevel() const { return Record().ShopPacksAfterLevel; }
    // The one getter that returns a reference: the list is not copied, so it is valid only as long
    // as the record it came from. Copy it to keep it longer.
    const std::vector<int>& ShowShopAfterLevels() const { return Record().ShowShopAfterLevels; }
    int ShowInterstitialAfterLevel() const { return Record().ShowInterstitialAfterLevel; }
    int ShowNoAdsOfferAfterLevel() const { return Record().ShowNoAdsOfferAfterLevel; }
    int ShowTotemAfterLevel() const { return Record().ShowTotemAfterLevel; }
    int ShowLuckyCouponAfterLevel() const { return Record().ShowLuckyCouponAfterLevel; }
    int ShowComebackRewardAfterLevel() const { return Record().ShowComebackRewardAfterLevel; }
    int PlayerSaveAfterLevel() const { return Record().PlayerSaveAfterLevel; }
    int StartStarterPackAfterLevelLoose() const { return Record().StartStarterPackAfterLevelLoose; }
    int EndStarterPackAfterLevelLoose() const { return Record().EndStarterPackAfterLevelLoose; }
    int ShowChainOfferAfterLevel() const { return Record().ShowChainOfferAfterLevel; }
    int ShowCompetitionEventAfterLevel() const { return Record().ShowCompetitionEventAfterLevel; }
    int MahjongFirstLossCost() const { return Record().MahjongFirstLossCost; }
    int MahjongSecondLossCost() const { return Record().MahjongSecondLossCost; }
    int MahjongThirdLossCost() const { return Record().MahjongThirdLossCost; }
    int MahjongFourthLossCost() const { return Record().MahjongFourthLossCost; }
    int ShowMahjongBubbleAdsAfterLevel() const { return Record().ShowMahjongBubbleAdsAfterLevel; }
    int ShowComebackOfferAfterLevel() const { return Record().ShowComebackOfferAfterLevel; }

protected:
    // Every getter calls this, so it should stay cheap. The record must outlive the call: a
    // reference to a local or a temporary would leave the getters reading a dead object.
    virtual const Data::FtueConfigContainer& Record() const = 0;
};

}
