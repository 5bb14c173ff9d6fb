/*
 * Declares the records for the player's app version, avatars, background, decorations, popups and
 * tutorial. Each pairs a base that holds or reports the data with, in most cases, the interface
 * that the game calls. Getters answer from memory, except for decorations, which are read from
 * preferences at every call. Setters assign and report in one step, while the private `Take` is
 * reached through the base's `SetData`.
 */
#pragma once

#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/records/progress_record.h"
#include "runtime/inject.h"

namespace Pelagrin::Platform {
class IDevice;
}

namespace Pelagrin::Game::Features::ProgressSystem {

// Keeps the version twice: in the shared model, which is saved, and in `_currentVersion`, which
// getters return. `SetVersion` and `Take` must update both together.
class AppProgress final : public SharedRecord<AppPersistentModel>, public IAppProgress {
public:
    AppProgress() : SharedRecord(Core::Data::ProgressType::App) {}

    void SetVersion(const std::string& version) override;
    bool IsNewVersion() const override { return _isNewVersion; }
    std::string CurrentVersion() const override { return _currentVersion; }

private:
    void Take(const ProgressValue& data, bool notify) override;

    Inject<Platform::IDevice> _device;
    std::string _currentVersion;
    // Worked out in `Take` by comparing the saved version with the device's, so it is false until
    // a load has run.
    bool _isNewVersion = false;
};

class AvatarProgress final : public SharedRecord<AvatarPersistentModel>, public IAvatarProgress {
public:
    // Replaces the base's `Make` default with the `Empty` model, the same state that a load of
    // null data gives.
    AvatarProgress() : SharedRecord(Core::Data::ProgressType::Avatars) { ClearData(); }

    void PersistAvatarProgress(Ref<AvatarPersistentModel> avatarPersistentProgress, bool notify) override;
    Ref<AvatarPersistentModel> GetAvatarProgress() const override { return _model; }
    // A model can be without a profile, hence the check before asking it for the id.
    std::string GetCurrentAvatarId() const override { return _model->Profile ? _model->Profile->AvatarID() : ""; }
    // Changes memory and reports nothing, so the saved avatars stay until something saves the
    // record.
    void ClearData() override { _model = AvatarPersistentModel::Empty(); }

private:
    void Take(const ProgressValue& data, bool notify) override;
};

// Setters store what they are given; the ranges are enforced when a save is loaded, in `Take`.
class BackgroundProgress final : public ValueRecord<BackgroundSystemModel>, public IBackgroundSystemProgress {
public:
    BackgroundProgress() : ValueRecord(Core::Data::ProgressType::BackgroundSystem) {}

    bool IsMahjongStartedLevelExist() const override { return _model.MahjongStartedLevelExist; }
    // Adds through `AddAndSave`, which stops at the largest int instead of overflowing.
    void ImplementPuzzleIndex() override { AddAndSave(_model.PuzzleIndex, 1); }
    void SetPuzzleIndex(int index) { SetAndSave(_model.PuzzleIndex, index); }
    void SetBackgroundId(const std::string& id) override;
    void SetBackgroundIndex(int index) override { SetAndSave(_model.BackgroundIndex, index); }
    void SetStartingMahjongLevel(int level) override { SetAndSave(_model.StartingMahjongLevel, level); }
    void SetBackgroundStartedLevel(int level) override { SetAndSave(_model.BackgroundStartedLevel, level); }
    void SetStartingMahjongLevelExist(bool flag) override { SetAndSave(_model.MahjongStartedLevelExist, flag); }
    int GetPuzzleIndex() const override { return _model.PuzzleIndex; }
    int GetBackgroundIndex() const override { return _model.BackgroundIndex; }
    int GetStartingMahjongLevel() const override { return _model.StartingMahjongLevel; }
    int GetBackgroundStartedLevel() const override { return _model.BackgroundStartedLevel; }
    std::string GetCurrentBackgroundId() const override { return _model.BackgroundId.value_or(""); }
    // Goes through `SetBackgroundId`, so it also sets the puzzle index to 0 and saves. The
    // background's index and the level fields keep their values.
    void ClearData() override { SetBackgroundId(""); }

private:
    void Take(const ProgressValue& data, bool notify) override;
};

/// Holds nothing in memory: its state is its preference keys.
class DecorProgress final : public ProgressRecord, public IDecorProgress {
public:
    // `{0}` is the decoration's id, so each decoration has a key of its own: id `7` is kept under
    // `Decoration_7`.
    static constexpr auto DECORATION_SAVE_KEY = "Decoration_{0}";
    // Holds the merged map of decorations with the app version that last wrote it.
    static constexpr auto DECORATION_MODEL_SAVE_KEY = "DecorationModel";

    DecorProgress() : ProgressRecord(Core::Data::ProgressType::Decoration) {}

    Core::Data::DecorationSaveData GetDecorationSaveData(const std::string& id, bool migrate) override;
    Core::Data::DecorationProgressModel GetAllDecorations() const override;
    void SaveAllDecorations(const Core::Data::DecorationProgressModel& decorationSaveData, bool notify) override;
    // With `migrate` the decoration is merged into the whole model, stored under its own key and
    // reported. Without it, the call concerns the decoration's own key alone and raises no event.
    void SetDecorationSaveData(const std::string& id, Core::Data::DecorationSaveData saveData, bool migrate) override;

    // Reads the preferences anew, so a report shows what has been written by then.
    ProgressValue GetData() override { return ProgressValue(GetAllDecorations()); }
    // With nothing in memory there is nothing to reset, and the keys are left as they are.
    void ClearData() override {}

private:
    void Take(const ProgressValue& data, bool notify) override;

    Inject<Platform::IDevice> _device;
};

// The model is the list of popup ids already shown; an id's presence is the whole answer.
class ComingSoonProgress final : public ValueRecord<std::vector<std::string>> {
public:
    ComingSoonProgress() : ValueRecord(Core::Data::ProgressType::OneTimePopups) {}

    bool WasOneTimePopupShown(const std::string& popupId) const { return Contains(_model, popupId); }
    void MarkOneTimePopupShown(const std::string& popupId);

private:
    // Drops the flag, so a load is not reported back as a change.
    void Take(const ProgressValue& data, bool) override { ValueRecord::Take(data, false); }
};

class TutorialProgress final : public SharedRecord<TutorialPersistentModel>, public ITutorialProgress {
public:
    TutorialProgress() : SharedRecord(Core::Data::ProgressType::Tutorial) {}

    bool GetStoryUnlockShown() const override { return _model->IsStoryUnlock; }
    void SetUnlockStoryShown(bool active) override;

private:
    // Logs the data that failed to load in place of the record's name and the error.
    void ReportFailure(const ProgressValue& data, const std::exception&) override { ReportUnloadableMahjongData(data); }
};

}
