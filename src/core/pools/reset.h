#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::PoolSystem {

/// A component, anywhere in a pooled object, that forgets its use when the object goes back into its pool.
class IReset : public virtual Object {
public:
    /// Lower orders reset first.
    virtual int Order() const { return 0; }
    virtual void ResetState() = 0;
};

}
