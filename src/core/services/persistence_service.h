#pragma once

#include "runtime/task.h"

namespace Pelagrin::Core::Solo {
class ISoloThread;
}

namespace Pelagrin::Core::Services {

/// The copy of the player's progress on the server.
class IPersistenceService : public virtual Object {
public:
    Event<> OnVersionCheckFailed;

    /// The gate that orders the uploads.
    virtual Ref<Solo::ISoloThread> UploadSoloThread() = 0;
    /// Uploads the changed records, or all. `forceSave` writes whatever version the server holds.
    virtual Task<> SaveProgress(bool saveAllData, bool forceSave) = 0;
    /// True when the server's copy has become the local progress. Once the token is cancelled the copy is never
    /// taken, whenever it comes.
    virtual Task<bool> LoadProgress(CancellationToken token = {}) = 0;
};

}
