#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game {

/// How the automatic player presses a title card.
class IAutoPlayerTitle : public virtual Object {
public:
    virtual void PlayerInput() = 0;
};

}
