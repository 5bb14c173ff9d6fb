#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::PoolSystem {

/// Binds the pool system, with the pools of every PoolSystemConfig asset.
struct PoolSystemGlobalInstaller {
    static void Install(Container& container);
};

/// Has this container inject the pooled objects from now on.
struct PoolSystemLocalInstaller {
    static void Install(Container& container);
};

}
