#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::ResourceSystem {

/// The numbers are saved and served; 6 must stay unused.
ENUM(ResourceType, None = 0, Coins = 1, Bombs = 2, Boomerangs = 3, Gloves = 4, Shuffle = 5, Avatar = 7, NoAds = 8,
     Energy = 9, Puzzle = 10, MegaBooster = 11, FreeLives = 12, Tickets = 13);

/// What shows a resource in flights, reward views and icons.
ENUM(ResourceVisualType, None = 0, Coins = 1, Bombs = 2, Boomerangs = 3, Gloves = 4, Shuffle = 5, Avatar = 7, NoAds = 8,
     Energy = 9, Puzzle = 10, MegaBooster = 11, FreeLives = 12, Stars = 13, CheckBox = 14, RoadmapCheckMark = 15,
     RoziRaduReward = 16, VadeziruRadReward = 17, CarCollectionReward = 18, RubberDuckReward = 19,
     VovozeDivudReward = 20, ZurIvidReward = 21, RodevuVeriReward = 22, RidadeRovivReward = 23, BoxReward = 24,
     BagOfCoins = 25, StorySpecialTicket = 26, BoughtTickets = 27, GoldenCup = 28, DiamondCup = 29);

ENUM(MegaBoosterType, None = 0, Totem = 1);

inline namespace ResourceCaseExtensions {

/// Tickets give `None`: they have two visuals, and whoever shows them chooses.
constexpr ResourceVisualType ToResourceVisualType(ResourceType type) {
    const bool hasVisual = (type >= ResourceType::Coins && type <= ResourceType::Shuffle) ||
                           (type >= ResourceType::Avatar && type <= ResourceType::FreeLives);
    return hasVisual ? static_cast<ResourceVisualType>(type) : ResourceVisualType::None;
}

}

}
