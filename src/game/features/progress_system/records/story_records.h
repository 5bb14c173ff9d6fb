/*
 * Declares the records that hold story progress in memory and pass its changes on to be saved.
 * Chapters, building quests and scenes each have a base class with all the logic, and two final
 * classes that join it to a progress type and to the interface of the default or the special
 * story. The special story's event state has a single record, without a default twin. Data from
 * the store enters through the private Take overrides, and changes go out as notifications that
 * the store subscribes to.
 */
#pragma once

#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/story_progress.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/tell_again_progress.h"

namespace Pelagrin::Core::Solo {
// Declared only, since the header needs no more than a Ref to it; the source file includes the
// real header.
class ISoloThread;
}

namespace Pelagrin::Game::Features::ProgressSystem {

// The optional tells a chapter never set from one set to empty text: GetChapter returns "" for
// both, and HasChapter tells them apart.
class ChapterRecord : public ValueRecord<std::optional<std::string>>, public virtual IStoryChapterProgress {
public:
    using ValueRecord::ValueRecord;

    std::string GetChapter() const override { return _model.value_or(""); }
    bool HasChapter() const override { return _model.has_value(); }
    void SaveProgress(const std::string& chapterId) override;
    // Changes memory only, so clearing does not write back a key that the store has just deleted.
    void ClearData() override { _model = ""; }

private:
    // The notify flag is left unnamed because it has no effect: the value takes the same path as
    // an ordinary save, and an equal chapter is skipped.
    void Take(const ProgressValue& data, bool) override { SaveProgress(data.As<std::string>()); }
};

class StoryDefaultChapterProgress final : public ChapterRecord, public IStoryDefaultChapterProgress {
public:
    // The store names the preference key after the progress type, so each twin needs a type of its
    // own, or the two stories would overwrite each other's data.
    StoryDefaultChapterProgress() : ChapterRecord(Core::Data::ProgressType::Chapter) {}
};

class StorySpecialChapterProgress final : public ChapterRecord, public IStorySpecialChapterProgress {
public:
    StorySpecialChapterProgress() : ChapterRecord(Core::Data::ProgressType::StorySpecialChapter) {}

    void ClearData() override { ChapterRecord::ClearData(); }
};

/// The building saves of one story. Each is also kept under a preference key that is the quest's bare id.
class QuestRecord : public SharedRecord<Vantrel::Building::BuildingModeProgressData>,
                    public virtual Vantrel::Building::IStoryQuestProgress {
public:
    using Progress = Vantrel::Building::Progress;
    using SharedRecord::SharedRecord;

    // Gives out the record's own model, not a copy. A change made through it is not written until
    // a save follows.
    Ref<Vantrel::Building::BuildingModeProgressData> ProgressData() const override { return _model; }
    // Comes from the current progress, not from the model's CurrentQuestId. The two can differ
    // after LoadProgress, which sets only the first.
    std::string GetBuildingQuestId() const override { return _progress->id.value_or(""); }
    void SetBuildingQuestId(const std::string& id) override;
    Ref<Progress> LoadProgress(const std::string& questId) override;
    Ref<Progress> GetProgress(const std::string& questId) const override;
    void SaveProgress(Ref<Progress> progress, bool notify) override;
    /// Takes every quest of the data, the current one last.
    void SaveProgress(const Vantrel::Building::BuildingModeProgressData& progressData, bool notify);
    void ResetProgress(const std::string& questId) override;
    void ClearData() override;

private:
    void Take(const ProgressValue& data, bool notify) override;

    // The quest being worked on, set by LoadProgress and SaveProgress. After a save, the model's
    // map holds the same object.
    Ref<Progress> _progress;
};

class StoryDefaultQuestProgress final : public QuestRecord, public Vantrel::Building::IStoryDefaultQuestProgress {
public:
    StoryDefaultQuestProgress() : QuestRecord(Core::Data::ProgressType::Quest) {}
};

class StorySpecialQuestProgress final : public QuestRecord, public Vantrel::Building::IStorySpecialQuestProgress {
public:
    StorySpecialQuestProgress() : QuestRecord(Core::Data::ProgressType::StorySpecialQuest) {}
};

/// The scene states of one story. Each is saved apart, so that saving one scene does not rewrite the others.
class TellAgainRecord : public ValueRecord<Vantrel::TellAgain::TellAgainData>,
                        public virtual Vantrel::TellAgain::ITellAgainProgress {
public:
    // The type also forms the first part of each scene's preference key, which keeps equal scene
    // ids of the two stories apart.
    explicit TellAgainRecord(Core::Data::ProgressType type);

    void Save(const std::string& saveId, Vantrel::TellAgain::SceneSaveData data) override;
    std::optional<Vantrel::TellAgain::SceneSaveData> Load(const std::string& saveId) const override;
    // Looks in memory, so it is true as soon as Save returns, even if the announcement has not run
    // yet.
    bool HasData(const std::string& saveId) const override { return _model.Contains(saveId); }
    void Delete(const std::string& saveId) override;
    void ClearData() override;
    /// Tells the store nothing.
    void SetTellAgainData(Vantrel::TellAgain::TellAgainData data) { _model = std::move(data); }

private:
    void Take(const ProgressValue& data, bool notify) override;
    // Sends one scene to the subscribers later, through the solo thread. An empty value stands for
    // a deleted scene.
    void Announce(const std::string& saveId, const ProgressValue& scene);

    Ref<Core::Solo::ISoloThread> _soloThread;
};

class TellAgainDefaultProgress final : public TellAgainRecord, public Vantrel::TellAgain::ITellAgainDefaultProgress {
public:
    TellAgainDefaultProgress() : TellAgainRecord(Core::Data::ProgressType::TellAgainData) {}
};

class TellAgainSpecialProgress final : public TellAgainRecord, public Vantrel::TellAgain::ITellAgainSpecialProgress {
public:
    TellAgainSpecialProgress() : TellAgainRecord(Core::Data::ProgressType::StorySpecialTellAgain) {}
};

// The chapters' claimed rewards and statuses share one model with the event flag, so a change to
// one of them saves them together.
class StorySpecialProgress final : public SharedRecord<StorySpecialPersistentModel>, public IStorySpecialProgress {
public:
    StorySpecialProgress() : SharedRecord(Core::Data::ProgressType::StorySpecial) {}

    bool IsEventClosed() const override { return _model->IsEventClosed; }
    // SetAndSave receives the model's field itself, to change it in place before saving.
    void SetIsEventClosed(bool isClosed) override { SetAndSave(_model->IsEventClosed, isClosed); }
    void AddChapterClaimedReward(const std::string& chapterId) override;
    bool GetIsChapterRewardClaimed(const std::string& chapterId) const override;
    void SetChapterProgressStatus(const std::string& chapterId, ChapterProgressStatus status) override;
    ChapterProgressStatus GetChapterProgressStatus(const std::string& chapterId) const override;
    // Saves as it clears, unlike the chapter records. A wipe therefore empties the list of waiting
    // transactions only after the records are cleared.
    void ClearData() override { ClearAndSave(); }
};

// Adds no state or behaviour to its interface.
class StoryFakeProgress final : public IStoryFakeProgress {};

}
