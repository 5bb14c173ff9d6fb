/*
 * Takes loaded data into the records of the app version, avatars, background, decorations, popups
 * and tutorial, and reports their changes. The base's `SetData` hands the data to a record's
 * `Take`; setters change the model and then raise `OnDataUpdated` through `SaveProgress`.
 * Decorations differ: they live in preference keys, so they are merged there first and read back
 * for the report.
 */
#include "game/features/progress_system/records/player_records.h"

#include "game/features/progress_system/store/saved_value.h"
#include "platform/device.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using Core::Data::DecorationProgressModel;
using Core::Data::DecorationSaveData;

void AppProgress::SetVersion(const std::string& version) {
    // The version held until now becomes the previous one: holding A, a call with B leaves A in
    // `PrevVersion` and B in `CurrentVersion`. `_isNewVersion` keeps the answer of the last load.
    _model->PrevVersion = std::exchange(_model->CurrentVersion, version);
    SetAndSave(_currentVersion, version);
}

void AppProgress::Take(const ProgressValue& data, bool notify) {
    // Loads silently first, so that listeners hear of the record when its cached version and flag
    // already match the model.
    SharedRecord::Take(data, false);
    _currentVersion = _model->CurrentVersion;
    _isNewVersion = _currentVersion != _device->App().Version;
    SaveProgress(notify);
}

Ref<AvatarPersistentModel> AvatarPersistentModel::Of(Ref<Player::AvatarsMeta> avatars, Ref<Player::Profile> profile) {
    auto model = Make<AvatarPersistentModel>();
    model->AvatarsMeta = std::move(avatars);
    model->Profile = std::move(profile);
    return model;
}

void AvatarProgress::PersistAvatarProgress(Ref<AvatarPersistentModel> avatarPersistentProgress, bool notify) {
    _model = std::move(avatarPersistentProgress);
    SaveProgress(notify);
    // Invoked even when `notify` is false, since that flag holds back just the save.
    OnAvatarsProgressUpdated.Invoke(_model);
}

void AvatarProgress::Take(const ProgressValue& data, bool notify) {
    using Model = AvatarPersistentModel;
    // Null data stands for an empty model, so `_model` is not left null by it.
    PersistAvatarProgress(data.IsNull() ? Model::Empty() : data.As<Ref<Model>>(), notify);
}

void BackgroundProgress::Take(const ProgressValue& data, bool notify) {
    _model = data.As<BackgroundSystemModel>();
    Mend(_model.PuzzleIndex, "the background's puzzle", 0, HighestLevelIndex);
    Mend(_model.BackgroundIndex, "the background", 0, HighestLevelIndex);
    // Both are the player's level when they were set.
    Mend(_model.StartingMahjongLevel, "the background's first level", 0, HighestLevelNumber);
    Mend(_model.BackgroundStartedLevel, "the background's started level", 0, HighestLevelNumber);
    SaveProgress(notify);
}

void BackgroundProgress::SetBackgroundId(const std::string& id) {
    // Reset before the save, so that one report carries both the new background and its restarted
    // puzzle.
    _model.PuzzleIndex = 0;
    SetAndSave(_model.BackgroundId, id);
}

DecorationSaveData DecorProgress::GetDecorationSaveData(const std::string& id, bool migrate) {
    const auto data =
        SavedValue::Read<DecorationSaveData>(Format(DECORATION_SAVE_KEY, id)).value_or(DecorationSaveData{});
    // Puts what was read, or the default if the key held nothing, into the whole model too.
    if (migrate)
        SetDecorationSaveData(id, data, true);
    return data;
}

DecorationProgressModel DecorProgress::GetAllDecorations() const {
    return SavedValue::Read<DecorationProgressModel>(DECORATION_MODEL_SAVE_KEY).value_or(DecorationProgressModel{});
}

void DecorProgress::SaveAllDecorations(const DecorationProgressModel& decorationSaveData, bool) {
    if (decorationSaveData.DecorationSaveData.empty())
        return;
    // Merges into what is stored: with a and b stored, a call with b and c replaces b, adds c and
    // keeps a.
    DecorationProgressModel model = GetAllDecorations();
    model.Version = _device->App().Version;
    for (const auto& [id, data] : decorationSaveData.DecorationSaveData) {
        model.DecorationSaveData.Set(id, data);
        // Passing false ends the mutual calls: with true, this would come back here without end.
        SetDecorationSaveData(id, data, false);
    }
    // Must come before `SaveProgress`, whose `GetData` reads the model back from this key.
    SavedValue::Write(DECORATION_MODEL_SAVE_KEY, model);
    SaveProgress();
}

void DecorProgress::SetDecorationSaveData(const std::string& id, DecorationSaveData saveData, bool migrate) {
    if (migrate)
        SaveAllDecorations({.DecorationSaveData = {{id, saveData}}}, true);
    else
        SavedValue::Restore(Format(DECORATION_SAVE_KEY, id), saveData);
}

void DecorProgress::Take(const ProgressValue& data, bool notify) {
    const Json json = data.ToJson();
    DecorationProgressModel model;
    // Without this member the JSON is taken as the map itself, from id to data.
    const bool isBareMap = !json.Find("DecorationSaveData");
    if (isBareMap)
        JsonReader().Read(model.DecorationSaveData, json);
    else
        JsonReader().Read(model, json);
    SaveAllDecorations(model, notify);
}

void ComingSoonProgress::MarkOneTimePopupShown(const std::string& popupId) {
    _model.push_back(popupId);
    SaveProgress();
}

void TutorialProgress::SetUnlockStoryShown(bool active) {
    // An unchanged flag causes no save.
    if (active != _model->IsStoryUnlock)
        SetAndSave(_model->IsStoryUnlock, active);
}

}
