#pragma once

#include "runtime/enums.h"

namespace Mahjong::API {

ENUM(BoosterType, none = 0, Glove = 1, Boomerang = 2, Shuffle = 3, Bomb = 4);

}
