#pragma once

#include "puzzle/api/level_types.h"
#include "runtime/object.h"

namespace Mahjong::API {

/// By how much a level's difficulty multiplies its scores.
class IMultiplierConfigService : public virtual Object {
public:
    /// For the level that would be played now.
    virtual int CurrentMultiplier() const = 0;
    virtual int CurrentMultiplier(LevelDifficulty difficulty) const = 0;
    virtual int HardLevel() const = 0;
    virtual int NormalLevel() const = 0;
    virtual int SuperHardLevel() const = 0;
};

}
