/*
 * Declares the record of one story's stage progress and its two final variants, the default and
 * the special story. The shared class does the work and tells the stories apart by the Story value
 * each constructor hands it. The special variant adds access to a completion flag and replaces
 * some virtual methods, which the shared code then reaches through its own calls.
 */
#pragma once

#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/story_progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IStoryProvider;
}
namespace Pelagrin::Platform {
class IDevice;
}

namespace Pelagrin::Game::Features::ProgressSystem {

/// The statuses of one story's stages. Each lives in a preference key of its own; what is saved is a snapshot of all.
class RoadmapRecord : public ProgressRecord, public virtual IStoryRoadmapProgress {
public:
    using Stage = Core::Data::Stage;

    Task<> InitializeProgress() override;
    void SetData(const ProgressValue& data, bool notify) override { ProgressRecord::SetData(data, notify); }
    void MarkStageVisited(const std::string& stageId) override;
    void SetStageStatus(const std::string& stageId, Core::Data::StageStatus status) override;
    int GetStageSerialNumber(const std::string& stageId) override;
    std::string GetChapterId(const std::string& stageId) override;
    Ref<Stage> GetFirstStage() override;
    Ref<Stage> GetNextBuildingStage() override;
    Ref<Stage> GetNextBuildingStage(const std::string& chapterId) override;
    Ref<Stage> GetNextUnvisitedBuildingStage(bool withIgnoreProgressFalse) override;
    Ref<Stage> GetActiveStage() override;
    Ref<Stage> GetLastVisitedStage() override;
    Ref<Stage> GetLastVisitedBuildingStage() override;
    bool GetIsLastStageInChapter(const std::string& stageId) override;
    Ref<Core::Data::Roadmap> GetRoadmap() override;
    Ref<Core::Data::Chapter> GetChapterByStage(const std::string& stageId) override;
    std::vector<std::string> CompetedChapters() override;
    Core::Data::StageStatus GetStageStatus(const std::string& stageId) override;
    std::optional<RoadmapPersistentModel> PersistProgress(bool notify) override;
    RoadmapPersistentModel GetProgress() override;

    // Asking for the data also writes a fresh snapshot, without an event. If there is no roadmap,
    // the value is built from an empty optional.
    ProgressValue GetData() override { return ProgressValue(PersistProgress(false)); }

protected:
    // StageStatusKey is a pattern with a {0} slot for the stage id, while SnapshotKey is used as
    // it stands. The pointers are not owned, so the text must outlive the record, as the string
    // literals below do.
    struct Story {
        Core::Data::StoryType Type;
        Core::Data::ProgressType ProgressType;
        const char* StageStatusKey;
        const char* SnapshotKey;
    };

    explicit RoadmapRecord(Story story) : ProgressRecord(story.ProgressType), _story(story) {}

    // Takes the completion flag from the caller, where PersistProgress copies it from the previous
    // snapshot.
    std::optional<RoadmapPersistentModel> PersistSnapshot(bool isSpecialCompleted, bool notify);
    void DeleteStatuses();

private:
    using Stages = std::vector<Ref<Stage>>;

    std::string KeyOf(const std::string& stageId) const;
    // Null if no chapter lists the stage.
    Ref<Core::Data::Chapter> FindChapterOf(const std::string& stageId);
    /// The last of the stages that has the status, and the type if one is given.
    Ref<Stage> FindLast(const Stages& stages, Core::Data::StageStatus status,
                        std::optional<Core::Data::StageType> type = {});
    Ref<Stage> OrFirstStage(Ref<Stage> stage) { return stage ? stage : GetFirstStage(); }
    void Take(const ProgressValue& data, bool notify) override;

    Story _story;
    Inject<Core::Services::IStoryProvider> _storyProvider;
    Inject<Platform::IDevice> _device;
};

class StoryDefaultRoadmapProgress final : public RoadmapRecord, public IStoryDefaultRoadmapProgress {
public:
    static constexpr auto STAGE_STATUS_KEY = "Stage {0}";
    static constexpr auto STAGE_PROGRESS_KEY = "stage_progress";

    StoryDefaultRoadmapProgress();

    /// The store never wipes the default story.
    void ClearData() override {}
};

class StorySpecialRoadmapProgress final : public RoadmapRecord, public IStorySpecialRoadmapProgress {
public:
    // Both keys differ from the default story's, so the same stage id can hold a separate status
    // in each story.
    static constexpr auto STAGE_STATUS_KEY = "Stage Special {0}";
    static constexpr auto STAGE_PROGRESS_KEY = "stage_special_progress";

    StorySpecialRoadmapProgress();

    /// Once visited, the stage that closes a chapter stays so.
    void SetStageStatus(const std::string& stageId, Core::Data::StageStatus status) override;
    using RoadmapRecord::GetNextBuildingStage;
    // This override alone would hide the overload that takes a chapter id, hence the
    // using-declaration. In this story the answer is the last visited building, or the first stage
    // if there is none.
    Ref<Stage> GetNextBuildingStage() override { return GetLastVisitedBuildingStage(); }
    bool IsAvatarClaimedAndConversed() override { return GetProgress().IsSpecialCompleted; }
    // Goes past PersistProgress, which would put the old flag back.
    void SetAvatarClaimedAndConversed(bool isCompleted) override { PersistSnapshot(isCompleted, true); }
    void ClearData() override;
};

}
