#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::Services {

class ICascadeProvider : public virtual Object {
public:
    /// How much the player has lately spent, from 1 to 3.
    virtual int GetCascadeLevel() = 0;
};

}
