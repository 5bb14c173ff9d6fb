#pragma once

#include "core/data/decoration_progress_model.h"
#include "game/features/progress_system/models/player_models.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::ProgressSystem {

class IAppProgress : public virtual Object {
public:
    virtual void SetVersion(const std::string& version) = 0;
    /// Whether the loaded save was last run by another version of the app.
    virtual bool IsNewVersion() const = 0;
    /// Empty on a fresh install.
    virtual std::string CurrentVersion() const = 0;
};

class IAvatarProgress : public virtual Object {
public:
    /// Raised by every persist and load.
    Event<Ref<AvatarPersistentModel>> OnAvatarsProgressUpdated;

    virtual void PersistAvatarProgress(Ref<AvatarPersistentModel> avatarPersistentProgress, bool notify) = 0;
    virtual Ref<AvatarPersistentModel> GetAvatarProgress() const = 0;
    virtual std::string GetCurrentAvatarId() const = 0;
};

class IBackgroundSystemProgress : public virtual Object {
public:
    virtual bool IsMahjongStartedLevelExist() const = 0;
    /// Adds one piece.
    virtual void ImplementPuzzleIndex() = 0;
    /// Starts the pieces over.
    virtual void SetBackgroundId(const std::string& id) = 0;
    virtual void SetBackgroundIndex(int index) = 0;
    virtual void SetStartingMahjongLevel(int level) = 0;
    virtual void SetBackgroundStartedLevel(int level) = 0;
    virtual void SetStartingMahjongLevelExist(bool flag) = 0;
    virtual int GetPuzzleIndex() const = 0;
    virtual int GetBackgroundIndex() const = 0;
    virtual int GetStartingMahjongLevel() const = 0;
    virtual int GetBackgroundStartedLevel() const = 0;
    virtual std::string GetCurrentBackgroundId() const = 0;
    /// Forgets the background and its pieces, and keeps the rest.
    virtual void ClearData() = 0;
};

/// Each decoration has a key of its own. With `migrate` it is also copied into the model that is saved and uploaded.
class IDecorProgress : public virtual Object {
public:
    virtual Core::Data::DecorationSaveData GetDecorationSaveData(const std::string& id, bool migrate) = 0;
    virtual Core::Data::DecorationProgressModel GetAllDecorations() const = 0;
    /// Adds or replaces entries, and removes none.
    virtual void SaveAllDecorations(const Core::Data::DecorationProgressModel& decorationSaveData, bool notify) = 0;
    virtual void SetDecorationSaveData(const std::string& id, Core::Data::DecorationSaveData saveData,
                                       bool migrate) = 0;
};

class ITutorialProgress : public virtual Object {
public:
    virtual bool GetStoryUnlockShown() const = 0;
    virtual void SetUnlockStoryShown(bool active) = 0;
};

}
