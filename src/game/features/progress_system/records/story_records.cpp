/*
 * Carries out the changes to the story records and brings each one to the preferences or the
 * store. A quest is written under its own key and also kept in the record's shared model. A scene
 * is announced with its id as the key, which makes the store save it apart from the others.
 * Chapters and the special story's state are single values that SetAndSave handles. Whole sets of
 * data come in through Take.
 */
#include "game/features/progress_system/records/story_records.h"

#include "core/solo/solo_thread.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using Vantrel::Building::BuildingModeProgressData;
using Vantrel::Building::Progress;
using Vantrel::TellAgain::SceneSaveData;

void ChapterRecord::SaveProgress(const std::string& chapterId) {
    // An optional without a value differs from every string, so the first save goes through even
    // for an empty id.
    if (_model != chapterId)
        SetAndSave(_model, chapterId);
}

void QuestRecord::SetBuildingQuestId(const std::string& id) {
    // The model may still hold the current object under its old id, so the new id goes on a copy.
    // Going from quest "a" to "b" leaves "a" in place and adds "b" with the same contents.
    const Ref<Progress> copy = _progress->Clone();
    copy->id = id;
    SaveProgress(copy, true);
}

Ref<Progress> QuestRecord::LoadProgress(const std::string& questId) {
    // An empty id leaves the current progress as it was. Otherwise only _progress changes; the
    // model's CurrentQuestId follows with the next save.
    return questId.empty() ? nullptr : (_progress = GetProgress(questId));
}

Ref<Progress> QuestRecord::GetProgress(const std::string& questId) const {
    if (questId.empty())
        return nullptr;
    // Reads the quest's own key, not the model. A missing value and a saved null both end as a
    // blank progress, so only an empty id gives null.
    const Ref<Progress> saved = SavedValue::Read<Ref<Progress>>(questId).value_or(nullptr);
    return saved ? saved : Make<Progress>();
}

void QuestRecord::SaveProgress(Ref<Progress> progress, bool notify) {
    const std::string id = progress ? progress->id.value_or("") : "";
    // The id serves as both map key and preference key, so a progress without one cannot be stored
    // and is dropped.
    if (id.empty())
        return;
    _progress = progress;
    _model->QuestProgresses.Set(id, progress);
    _model->CurrentQuestId = id;
    // Under the quest's own key, absent text is written as empty text.
    Json json = ToJson(progress);
    json.Set("LastRepairID", progress->LastRepairID.value_or(""));
    SavedValue::WriteJson(id, json);
    ProgressRecord::SaveProgress(notify);
}

void QuestRecord::SaveProgress(const BuildingModeProgressData& progressData, bool notify) {
    // Looked up before the loop, since each save makes its quest the current one. With quests "a"
    // and "b" and "a" current, the loop ends on "b", and the save after it brings "a" back.
    const Ref<Progress> current = progressData.GetProgressById(progressData.CurrentQuestId);
    // Runs over a copy: the data may be this record's own model, whose map SaveProgress changes.
    for (const auto& [id, progress] : OrderedMap(progressData.QuestProgresses)) {
        // Reading first reports a damaged key, which the save then repairs.
        GetProgress(id);
        SaveProgress(progress, false);
    }
    SaveProgress(current, false);
    ProgressRecord::SaveProgress(notify && !progressData.QuestProgresses.empty());
}

void QuestRecord::Take(const ProgressValue& data, bool notify) {
    SaveProgress(*data.As<Ref<BuildingModeProgressData>>(), notify);
}

void QuestRecord::ResetProgress(const std::string& questId) {
    Preferences::DeleteKey(questId);
    // The key above is deleted even for a quest that the model does not know; only the model's own
    // save is skipped then.
    if (!_model->QuestProgresses.Remove(questId))
        return;
    if (_model->CurrentQuestId == questId)
        _model->CurrentQuestId.clear();
    ProgressRecord::SaveProgress();
}

void QuestRecord::ClearData() {
    if (_model->QuestProgresses.empty())
        return;
    // The model's map is the list of keys to delete, so this must come before the model is
    // cleared.
    for (const std::string& questId : _model->QuestProgresses.Keys())
        Preferences::DeleteKey(questId);
    ClearAndSave();
}

TellAgainRecord::TellAgainRecord(Core::Data::ProgressType type)
    : ValueRecord(type), _soloThread(New<Core::Solo::SoloThread>()) {}

void TellAgainRecord::Save(const std::string& saveId, SceneSaveData data) {
    Announce(saveId, ProgressValue(_model.Set(saveId, std::move(data))));
}

std::optional<SceneSaveData> TellAgainRecord::Load(const std::string& saveId) const {
    const SceneSaveData* scene = _model.Find(saveId);
    return scene ? std::optional(*scene) : std::nullopt;
}

void TellAgainRecord::Delete(const std::string& saveId) {
    // An empty value makes the store delete the scene's key and take it off the list of saved
    // entries.
    if (_model.Remove(saveId))
        Announce(saveId, {});
}

void TellAgainRecord::ClearData() {
    // Goes through Delete because each scene has its own key, which emptying the map alone would
    // leave behind.
    for (const std::string& saveId : _model.Keys())
        Delete(saveId);
}

void TellAgainRecord::Announce(const std::string& saveId, const ProgressValue& scene) {
    _soloThread->ScheduleSolo(
        [self = Ref(this), saveId, scene](CancellationToken) {
            return Core::Services::AsyncActionInvocation::InvokeAsync(self->OnDataUpdated, scene, saveId);
        },
        {});
}

void TellAgainRecord::Take(const ProgressValue& data, bool notify) {
    // The base is kept from notifying, as the scenes are announced below, each under its own id.
    ValueRecord::Take(data, false);
    if (!notify)
        return;
    for (const auto& [saveId, scene] : OrderedMap(_model))
        OnDataUpdated.Invoke(ProgressValue(scene), saveId);
}

void StorySpecialProgress::AddChapterClaimedReward(const std::string& chapterId) {
    if (GetIsChapterRewardClaimed(chapterId))
        return;
    auto& chapters = _model->StorySpecialPersistentData;
    // A reward can be claimed for a chapter without an entry, which then starts as Started. An
    // existing entry keeps its status.
    chapters.TryAdd(chapterId, {.ChapterProgressStatus = ChapterProgressStatus::Started});
    SetAndSave(chapters[chapterId].IsRewardClaimed, true);
}

bool StorySpecialProgress::GetIsChapterRewardClaimed(const std::string& chapterId) const {
    // Asking about an unknown chapter gives the default entry's flag and adds nothing to the
    // model.
    return _model->StorySpecialPersistentData.GetOrDefault(chapterId).IsRewardClaimed;
}

void StorySpecialProgress::SetChapterProgressStatus(const std::string& chapterId, ChapterProgressStatus status) {
    // The index operator adds an entry for a chapter not yet known, so no earlier call is needed.
    SetAndSave(_model->StorySpecialPersistentData[chapterId].ChapterProgressStatus, status);
}

ChapterProgressStatus StorySpecialProgress::GetChapterProgressStatus(const std::string& chapterId) const {
    return _model->StorySpecialPersistentData.GetOrDefault(chapterId).ChapterProgressStatus;
}

}
