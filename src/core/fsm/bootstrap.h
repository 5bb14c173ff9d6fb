#pragma once

#include "runtime/task.h"

namespace Pelagrin::Core::FSM {

/// A feature's start-up step. Steps run once for each build of the local container, one after another, in ascending
/// order; ties run in binding order.
class IBootstrap : public virtual Object {
public:
    virtual int Order() const = 0;
    virtual Task<> InitializeAsync() = 0;
};

}
