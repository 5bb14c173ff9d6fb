/*
 * Holds the settings for a new player as one flat record: starting stocks, coin counts, costs and
 * the level thresholds of features. Nothing here acts on them; the record carries the numbers and
 * the rules for accepting them. CheckDocument demands every listed member and holds each number to
 * its own range or, without one, to DefaultRange.
 */
#pragma once

#include "core/data/remote/document_rules.h"

namespace Pelagrin::Core::Data {

/// The document "ftue_config": what a new player starts with, and the level at which each feature opens.
struct FtueConfigContainer {
    // Rules bounds this to 1 through 1440, so a document cannot set the 0 that an unread record
    // starts with.
    int HealthRestoreTime = 0;
    int HealthRefillRewardCost = 0;
    int StartCoins = 0;
    int StartBomb = 0;
    int StartGlove = 0;
    int StartShuffle = 0;
    int StartBoomerang = 0;
    int CountEnergyLevel = 0;
    int CountCoinsStandardLevel = 0;
    int CountCoinsSuperHardLevel = 0;
    int CountCoinsHardLevel = 0;
    int CountCoinsMoneyLevelTriplet = 0;
    int CountLossMoneyLevel = 0;
    int ForceExitAfterLevel = 0;
    int ShowAdsWinScreenAfterLevel = 0;
    int CountCoinsAdditionalAdsWinScreen = 0;
    int StartSlotHelperAfterLevel = 0;
    int EndSlotHelperAfterLevel = 0;
    int ShowStoryAfterLevel = 0;
    int ShowBubbleAdsAfterLevel = 0;
    int ShowDailyRewardAfterLevel = 0;
    int ShopAvailableAfterLevel = 0;
    int ShopPacksAfterLevel = 0;
    // The only list in the record. It may be empty, since Rules names nothing as filled, and its
    // numbers are held to DefaultRange one by one.
    std::vector<int> ShowShopAfterLevels;
    int ShowInterstitialAfterLevel = 0;
    int ShowNoAdsOfferAfterLevel = 0;
    int ShowTotemAfterLevel = 0;
    int ShowLuckyCouponAfterLevel = 0;
    int ShowComebackRewardAfterLevel = 0;
    int PlayerSaveAfterLevel = 0;
    int StartStarterPackAfterLevelLoose = 0;
    int EndStarterPackAfterLevelLoose = 0;
    int ShowChainOfferAfterLevel = 0;
    int ShowCompetitionEventAfterLevel = 0;
    int ShowSoloBasicEventAfterLevel = 0;
    // The four loss costs have no range of their own, so 0 passes and a negative number is
    // refused.
    int MahjongFirstLossCost = 0;
    int MahjongSecondLossCost = 0;
    int MahjongThirdLossCost = 0;
    int MahjongFourthLossCost = 0;
    int ShowMahjongBubbleAdsAfterLevel = 0;
    int ShowComebackOfferAfterLevel = 0;

    // CheckDocument takes the required names from this list. A name added here makes it refuse
    // documents that lack the member, and a member not listed is never asked for.
    FIELDS(HealthRestoreTime, HealthRefillRewardCost, StartCoins, StartBomb, StartGlove, StartShuffle, StartBoomerang,
           CountEnergyLevel, CountCoinsStandardLevel, CountCoinsSuperHardLevel, CountCoinsHardLevel,
           CountCoinsMoneyLevelTriplet, CountLossMoneyLevel, ForceExitAfterLevel, ShowAdsWinScreenAfterLevel,
           CountCoinsAdditionalAdsWinScreen, StartSlotHelperAfterLevel, EndSlotHelperAfterLevel, ShowStoryAfterLevel,
           ShowBubbleAdsAfterLevel, ShowDailyRewardAfterLevel, ShopAvailableAfterLevel, ShopPacksAfterLevel,
           ShowShopAfterLevels, ShowInterstitialAfterLevel, ShowNoAdsOfferAfterLevel, ShowTotemAfterLevel,
           ShowLuckyCouponAfterLevel, ShowComebackRewardAfterLevel, PlayerSaveAfterLevel,
           StartStarterPackAfterLevelLoose, EndStarterPackAfterLevelLoose, ShowChainOfferAfterLevel,
           ShowCompetitionEventAfterLevel, ShowSoloBasicEventAfterLevel, MahjongFirstLossCost, MahjongSecondLossCost,
           MahjongThirdLossCost, MahjongFourthLossCost, ShowMahjongBubbleAdsAfterLevel, ShowComebackOfferAfterLevel);

    /// A member left out would open a feature at once, or give a new player nothing.
    static DocumentRules Rules() {
        // Ranges are found by exact member name, so renaming a field without its entry here moves
        // it to DefaultRange. A StartBomb of 100 passes and 101 is refused, where DefaultRange
        // would let it through.
        return {.NeedsEveryMember = true,
                .Ranges = {{"HealthRestoreTime", 1, 24 * 60},
                           {"StartCoins", 0, 1'000'000},
                           {"StartBomb", 0, 100},
                           {"StartGlove", 0, 100},
                           {"StartShuffle", 0, 100},
                           {"StartBoomerang", 0, 100}}};
    }
};

}
