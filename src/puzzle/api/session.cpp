/*
 * Tallies booster uses, one per call, in the counter of the given type; `none` is accepted and
 * changes nothing.
 */
#include "puzzle/api/session.h"

namespace Mahjong::API {

void BoostersCounter::InternalBoosterUse(BoosterType type) {
    switch (type) {
    case BoosterType::Glove:
        ++GloveSpent;
        break;
    case BoosterType::Boomerang:
        ++BoomerangSpent;
        break;
    case BoosterType::Shuffle:
        ++ShuffleSpent;
        break;
    case BoosterType::Bomb:
        ++BombSpent;
        break;
    case BoosterType::none:
        break;
    }
}

}
