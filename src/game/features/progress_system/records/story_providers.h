/*
 * Forwards calls about story progress to one of two records, the default story's or the special
 * story's. The roadmap class picks the record itself, by a story type that its caller sets. The
 * chapter, quest and scene classes leave the pick to a StoryTwins member and call whichever record
 * its arrow operator gives. The data stays in the records, and no result is kept here.
 */
#pragma once

#include "game/features/progress_system/story_twins.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/tell_again_progress.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/* The story type is looked at anew in each forwarded call, so a switch takes effect at the next
   one. A stage id taken before the switch is then looked up in the other story's roadmap. */
class StoryRoadmapProgressProvider final : public IStoryRoadmapProgressProvider {
public:
    using Stage = Core::Data::Stage;

    Core::Data::StoryType StoryType() const override { return _storyType; }
    /* Tells nobody of the switch. A roadmap that a caller already holds from GetProgress stays the
       one chosen before. */
    void SetStoryType(Core::Data::StoryType storyType) override { _storyType = storyType; }
    Ref<IStoryRoadmapProgress> GetProgress() const override {
        /* Only Default is tested, so a story type added to the enum would get the special roadmap
           without a compiler error. */
        if (_storyType == Core::Data::StoryType::Default)
            return _default;
        return _special;
    }

    std::string GetChapterId(const std::string& stageId) override { return GetProgress()->GetChapterId(stageId); }
    void MarkStageVisited(const std::string& stageId) override { GetProgress()->MarkStageVisited(stageId); }
    Ref<Stage> GetFirstStage() override { return GetProgress()->GetFirstStage(); }
    Ref<Stage> GetActiveStage() override { return GetProgress()->GetActiveStage(); }
    Ref<Stage> GetNextBuildingStage() override { return GetProgress()->GetNextBuildingStage(); }
    Ref<Stage> GetNextBuildingStage(const std::string& id) override { return GetProgress()->GetNextBuildingStage(id); }
    Ref<Stage> GetLastVisitedStage() override { return GetProgress()->GetLastVisitedStage(); }
    Ref<Stage> GetLastVisitedBuildingStage() override { return GetProgress()->GetLastVisitedBuildingStage(); }
    bool GetIsLastStageInChapter(const std::string& id) override { return GetProgress()->GetIsLastStageInChapter(id); }
    Ref<Core::Data::Chapter> GetChapterByStage(const std::string& stageId) override {
        return GetProgress()->GetChapterByStage(stageId);
    }
    Core::Data::StageStatus GetStageStatus(const std::string& id) override { return GetProgress()->GetStageStatus(id); }
    int GetStageSerialNumber(const std::string& id) override { return GetProgress()->GetStageSerialNumber(id); }

private:
    Inject<IStoryDefaultRoadmapProgress> _default;
    Inject<IStorySpecialRoadmapProgress> _special;
    /* Until SetStoryType is called, the default roadmap answers. */
    Core::Data::StoryType _storyType = Core::Data::StoryType::Default;
};

class StoryChapterProgressProvider final : public IStoryChapterProgressProvider {
public:
    std::string GetChapter() const override { return _record->GetChapter(); }
    bool HasChapter() const override { return _record->HasChapter(); }
    /* ChapterRecord skips an id equal to the one it holds, so repeating a save writes nothing. */
    void SaveProgress(const std::string& chapterId) override { _record->SaveProgress(chapterId); }

private:
    StoryTwins<IStoryChapterProgress, IStoryDefaultChapterProgress, IStorySpecialChapterProgress> _record;
};

class StoryQuestProgressProvider final : public Vantrel::Building::IStoryQuestProgressProvider {
public:
    using Progress = Vantrel::Building::Progress;

    Ref<Vantrel::Building::BuildingModeProgressData> ProgressData() const override { return _record->ProgressData(); }
    std::string GetBuildingQuestId() const override { return _record->GetBuildingQuestId(); }
    void SetBuildingQuestId(const std::string& id) override { _record->SetBuildingQuestId(id); }
    /* In QuestRecord this also makes the loaded progress the current one, whose id
       GetBuildingQuestId returns, while GetProgress only reads. */
    Ref<Progress> LoadProgress(const std::string& questId) override { return _record->LoadProgress(questId); }
    Ref<Progress> GetProgress(const std::string& questId) const override { return _record->GetProgress(questId); }
    /* QuestRecord keeps this very object. What the caller changes in it afterwards shows in the
       record, but reaches the quest's own key only with another save. */
    void SaveProgress(Ref<Progress> progress, bool notify) override { _record->SaveProgress(progress, notify); }
    void ResetProgress(const std::string& questId) override { _record->ResetProgress(questId); }
    void ClearData() override { _record->ClearData(); }

private:
    StoryTwins<Vantrel::Building::IStoryQuestProgress, Vantrel::Building::IStoryDefaultQuestProgress,
               Vantrel::Building::IStorySpecialQuestProgress>
        _record;
};

class TellAgainProgressProvider final : public Vantrel::TellAgain::ITellAgainProgressProvider {
public:
    using SceneSaveData = Vantrel::TellAgain::SceneSaveData;

    /* Taken by value and moved on, so that the scene is not copied once more on its way to the
       record. */
    void Save(const std::string& saveId, SceneSaveData data) override { _record->Save(saveId, std::move(data)); }
    std::optional<SceneSaveData> Load(const std::string& saveId) const override { return _record->Load(saveId); }
    bool HasData(const std::string& saveId) const override { return _record->HasData(saveId); }
    void Delete(const std::string& saveId) override { _record->Delete(saveId); }
    void ClearData() override { _record->ClearData(); }

private:
    StoryTwins<Vantrel::TellAgain::ITellAgainProgress, Vantrel::TellAgain::ITellAgainDefaultProgress,
               Vantrel::TellAgain::ITellAgainSpecialProgress>
        _record;
};

}
