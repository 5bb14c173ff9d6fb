#pragma once

#include "runtime/enums.h"

namespace Mahjong::API {

/// Saves hold the numbers.
ENUM(TutorialTypes, Ice = 0, SurpriseBox = 1, MoneyTime = 2, Gull = 3, Timer = 4, Chain = 5, LockAndKey = 6, Grass = 7,
     FakeChip = 8, Curtain = 9, Rock = 10, Map = 11, Bubble = 12, Glove = 13, Boomerang = 14, Propeller = 15, Bomb = 16,
     Coin = 17, Cloud = 18, Rocket = 19, Jelly = 20, Mail = 21, BubbleSlots = 22, FlowersSlots = 23, FrogsSlots = 24,
     OwlSlots = 25);

}
