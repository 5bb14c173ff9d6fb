#pragma once

#include "runtime/enums.h"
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

/// How one upload ended, as the server's answer tells it.
ENUM(SaveOutcome,
     /// The server's copy holds what the upload carried, or already held all of it.
     Saved = 0,
     /// Not sent: no network or no session, uploads held, or what it would replace could not be read first.
     NotSent = 1,
     /// The server refused it: nothing of it was written.
     Refused = 2,
     /// The server refused it for its version: it holds another copy than the one this device last saw.
     RefusedForVersion = 3,
     /// No answer came, or the server failed on its side: it may have landed or not.
     NoAnswer = 4);

/// The copy of the player's progress on the server.
class IPersistenceService : public virtual Object {
public:
    Event<> OnVersionCheckFailed;

    /// The gate that orders the uploads.
    virtual Ref<Solo::ISoloThread> UploadSoloThread() = 0;
    /// Uploads the changed records, or all of them, as `scope` says. What did not reach the server waits for the
    /// next upload.
    virtual Task<SaveOutcome> SaveProgress(SaveScope scope) = 0;
    /// True when the server's copy has become the local progress. Once the token is cancelled the copy is never
    /// taken, whenever it comes.
    virtual Task<bool> LoadProgress(CancellationToken token = {}) = 0;
};

}
