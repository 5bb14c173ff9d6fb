#pragma once

#include "runtime/enums.h"
#include "runtime/object.h"

namespace Mahjong::API {

ENUM(BoosterType, none = 0, Glove = 1, Boomerang = 2, Shuffle = 3, Bomb = 4);

}

// Every part of the puzzle speaks in the contract's terms.
namespace Mahjong {
using namespace API;
}
