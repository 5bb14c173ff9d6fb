#pragma once

#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

ENUM(CanLoadStatus, MustLoad = 0, Equal = 1, MustUpload = 2);

/// Compares the save on the device with the one on the server.
class CloudSavesStatusService : public virtual Object {
public:
    virtual Task<CanLoadStatus> GetCanLoadStatus() = 0;
};

}
