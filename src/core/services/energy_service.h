#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::Services {

/// Energy pays for the story's repairs, so it is earned and shown only while the story is switched on.
class IEnergyService : public virtual Object {
public:
    virtual bool IsEnabled() const = 0;
};

}
