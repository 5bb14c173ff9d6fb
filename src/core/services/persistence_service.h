#pragma once

#include "runtime/task.h"

namespace Pelagrin::Core::Solo {
class ISoloThread;
}

namespace Pelagrin::Core::Services {

/// What one upload carries, and what it may write over.
enum class SaveScope {
    /// The records changed since the last upload, laid over the version this device last wrote or read.
    Changes,
    /// Every record, laid over the version this device last wrote or read.
    All,
    /// Every record, written over whatever version the server holds.
    AllOverServer,
};

/// The copy of the player's progress on the server.
class IPersistenceService : public virtual Object {
public:
    Event<> OnVersionCheckFailed;

    /// The gate that orders the uploads.
    virtual Ref<Solo::ISoloThread> UploadSoloThread() = 0;
    /// Uploads the changed records, or all of them, as `scope` says.
    virtual Task<> SaveProgress(SaveScope scope) = 0;
    /// True when the server's copy has become the local progress. Once the token is cancelled the copy is never
    /// taken, whenever it comes.
    virtual Task<bool> LoadProgress(CancellationToken token = {}) = 0;
};

}
