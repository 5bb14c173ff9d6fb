#pragma once

#include "puzzle/api/level_types.h"

namespace Mahjong::API {

ENUM(TutorialTypes, Ice = 0, SurpriseBox = 1, MoneyTime = 2, Gull = 3, Timer = 4, Chain = 5, LockAndKey = 6, Grass = 7,
     FakeChip = 8, Curtain = 9, Rock = 10, Map = 11, Bubble = 12, Glove = 13, Boomerang = 14, Propeller = 15, Bomb = 16,
     Coin = 17, Cloud = 18, Rocket = 19, Jelly = 20, Mail = 21, BubbleSlots = 22, FlowersSlots = 23, FrogsSlots = 24,
     OwlSlots = 25);

/// What a live event puts on the slot row.
ENUM(CollectMechanics, None = 0, Frogs = 1, Bubbles = 2, Flowers = 3, Owls = 4, Tiles = 5, Fruits = 6);

inline namespace TutorialTypesExtensions {

std::vector<MechanicsTypes> GetMechanics(TutorialTypes tutorialType);
std::vector<BoosterType> GetBoosters(TutorialTypes tutorialType);
std::vector<CollectMechanics> GetSlotMechanics(TutorialTypes tutorialType);

/// The tutorials that explain the element, in ascending order.
std::vector<TutorialTypes> GetTutorials(MechanicsTypes mechanicsType);
std::vector<TutorialTypes> GetTutorials(BoosterType boosterType);
std::vector<TutorialTypes> GetTutorials(CollectMechanics mechanicsType);

}

inline namespace SlotMechanicsExtensions {

/// The key under which a session counts the mechanic's creatures.
std::optional<std::string> GetID(CollectMechanics mechanic);
std::optional<CollectMechanics> GetSlotMechanic(std::string_view id);

}

}
