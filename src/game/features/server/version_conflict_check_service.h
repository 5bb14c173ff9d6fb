#pragma once

#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

ENUM(VersionConflictResponse, Ok = 0, MustReload = 1);

/// Whether another device has saved a newer progress since this one loaded it.
class VersionConflictCheckService : public virtual Object {
public:
    virtual bool ShouldCheckVersionConflict() = 0;
    virtual Task<VersionConflictResponse> CheckVersionConflict() = 0;
};

}
