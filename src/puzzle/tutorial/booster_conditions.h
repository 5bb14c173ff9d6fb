#pragma once

#include "runtime/object.h"

namespace Mahjong::Tutorial {

/// When a new booster has something to work on. The booster table names one by its class.
class IBoosterTutorialCondition : public virtual Object {
public:
    virtual bool CheckTutorialCondition() const = 0;
};

}
