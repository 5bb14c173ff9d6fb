#pragma once

#include "runtime/container.h"

namespace Pelagrin::Core::ViewSystem {

class ILocalContainerProvider : public virtual Object {
public:
    /// The container of the features. Empty before start-up has built it, and while it is being replaced.
    virtual Ref<Container> GetLocalContainer() const = 0;
};

}
