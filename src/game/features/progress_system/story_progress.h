#pragma once

#include "core/services/persistent.h"
#include "game/features/progress_system/models/story_models.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/// The player's place on a roadmap: what one story's record and the provider both answer.
class IRoadmapPosition : public virtual Object {
public:
    /// Empty for a stage that no chapter holds.
    virtual std::string GetChapterId(const std::string& stageId) = 0;
    /// Also makes the stage after it active. Throws for a stage that is not on the roadmap.
    virtual void MarkStageVisited(const std::string& stageId) = 0;
    virtual Ref<Core::Data::Stage> GetFirstStage() = 0;
    virtual Ref<Core::Data::Stage> GetActiveStage() = 0;
    /// May be none.
    virtual Ref<Core::Data::Stage> GetNextBuildingStage() = 0;
    /// The chapter's last visited building stage, or else its first.
    virtual Ref<Core::Data::Stage> GetNextBuildingStage(const std::string& chapterId) = 0;
    /// Each of these two answers the first stage while there is no such stage.
    virtual Ref<Core::Data::Stage> GetLastVisitedStage() = 0;
    virtual Ref<Core::Data::Stage> GetLastVisitedBuildingStage() = 0;
    /// Stages that ignore progress don't count.
    virtual bool GetIsLastStageInChapter(const std::string& stageId) = 0;
    /// Throws for a stage that is not on the roadmap.
    virtual Ref<Core::Data::Chapter> GetChapterByStage(const std::string& stageId) = 0;
    virtual Core::Data::StageStatus GetStageStatus(const std::string& stageId) = 0;
    /// Counted from 1; 0 for a stage that is not on the roadmap.
    virtual int GetStageSerialNumber(const std::string& stageId) = 0;
};

class IStoryRoadmapProgress : public virtual IRoadmapPosition {
public:
    /// Makes the first stage active when the story has not begun.
    virtual Task<> InitializeProgress() = 0;
    /// Takes a `RoadmapPersistentModel`, and never notifies.
    virtual void SetData(const Core::Services::ProgressValue& data, bool notify) = 0;
    virtual void SetStageStatus(const std::string& stageId, Core::Data::StageStatus status) = 0;
    virtual Ref<Core::Data::Stage> GetNextUnvisitedBuildingStage(bool withIgnoreProgressFalse) = 0;
    virtual Ref<Core::Data::Roadmap> GetRoadmap() = 0;
    /// The ids of the chapters whose stages are all visited.
    virtual std::vector<std::string> CompetedChapters() = 0;
    /// Writes a fresh snapshot. None when the story has no roadmap.
    virtual std::optional<RoadmapPersistentModel> PersistProgress(bool notify) = 0;
    /// The snapshot written last; an empty one before the first.
    virtual RoadmapPersistentModel GetProgress() = 0;
};

class IStoryDefaultRoadmapProgress : public virtual IStoryRoadmapProgress {};

class IStorySpecialRoadmapProgress : public virtual IStoryRoadmapProgress {
public:
    virtual bool IsAvatarClaimedAndConversed() = 0;
    virtual void SetAvatarClaimedAndConversed(bool isCompleted) = 0;
    virtual void ClearData() = 0;
};

/// Holds the type of the story being played, and answers from its record. Every type but `Default` is the special one.
class IStoryRoadmapProgressProvider : public virtual IRoadmapPosition {
public:
    virtual Core::Data::StoryType StoryType() const = 0;
    virtual void SetStoryType(Core::Data::StoryType storyType) = 0;
    virtual Ref<IStoryRoadmapProgress> GetProgress() const = 0;
};

/// The chapter that the player entered last.
class IChapterSave : public virtual Object {
public:
    virtual std::string GetChapter() const = 0;
    /// False for a record that was never written, as against one that was cleared.
    virtual bool HasChapter() const = 0;
    virtual void SaveProgress(const std::string& chapterId) = 0;
};

class IStoryChapterProgress : public virtual IChapterSave {};
class IStoryDefaultChapterProgress : public virtual IStoryChapterProgress {};
class IStoryChapterProgressProvider : public virtual IChapterSave {};

class IStorySpecialChapterProgress : public virtual IStoryChapterProgress {
public:
    virtual void ClearData() = 0;
};

/// The state of the special story's event.
class IStorySpecialProgress : public virtual Core::Services::IPersistent {
public:
    virtual bool IsEventClosed() const = 0;
    virtual void SetIsEventClosed(bool isClosed) = 0;
    virtual void AddChapterClaimedReward(const std::string& chapterId) = 0;
    virtual bool GetIsChapterRewardClaimed(const std::string& chapterId) const = 0;
    virtual void SetChapterProgressStatus(const std::string& chapterId, ChapterProgressStatus status) = 0;
    virtual ChapterProgressStatus GetChapterProgressStatus(const std::string& chapterId) const = 0;
};

/// For development: a special stage to play in place of the scheduled one. Never saved.
class IStoryFakeProgress : public virtual Object {
public:
    std::string SpecialStage;
};

}
