#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::Data {

/// One saved record of the player's progress. The names are preference keys and the numbers are saved: change neither.
ENUM(ProgressType, None = 0, RoadmapRewards = 1, WinStreak = 2, ChampionshipLeague = 3, MahjongReplace = 4, Repair = 5,
     Stage = 6, FireFly = 7, DailyRewards = 8, App = 9, Coins = 10, Stars = 11, Energy = 12, Tickets = 13, Booster = 14,
     Chapter = 15, Quest = 16, TellAgainData = 17, OneTimePopups = 18, RoadmapPersistent = 19, Shop = 20,
     Decoration = 21, Health = 22, Avatars = 23, Settings = 24, DailyRewardsNew = 25, ShopCascade = 26,
     DailyShopRewards = 27, ChainOffer = 28, NoAds = 29, InfinityLevels = 30, StarsBox = 31, Tutorial = 32,
     MegaBooster = 33, BackgroundSystem = 34, MahjongLevel = 35, MahjongData = 36, SoloBasicEvent = 37,
     CompetitionEvent = 38, TicketSaleOffer = 39, StorySpecial = 40, StorySpecialRoadmap = 41, StorySpecialChapter = 42,
     StorySpecialQuest = 43, StorySpecialTellAgain = 44, MahjongBubbleAds = 45, EnergyAds = 46, ComebackOffer = 47,
     EnergyOffer = 48, Purchases = 49);

}
