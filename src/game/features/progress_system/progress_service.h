#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct PlayerProgressModel;

/// The store that loads and saves every record.
class IProgressService : public virtual Object {
public:
    /// True until the first record is saved.
    virtual bool IsFirstLaunch() const = 0;
    /// Puts every saved record into the change log, for a full upload.
    virtual void CollectAllSaveData() = 0;
    virtual Ref<PlayerProgressModel> GetProgress() const = 0;
    /// A model from the server replaces the local save. Any other goes beneath it.
    virtual void SetProgress(Ref<PlayerProgressModel> playerProgressModel, bool saveFromServer) = 0;
    virtual void WipeProgress() = 0;
};

}
