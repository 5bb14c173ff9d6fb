#pragma once

#include "core/resource_system/resource_case.h"
#include "core/views/view.h"
#include "engine/tween/curve.h"
#include "game/features/progress_system/models/story_models.h"
#include "game/features/story/story_services.h"
#include "runtime/math.h"

namespace Pelagrin::Core::Data {
struct AvatarImageStorage;
}
namespace Pelagrin::Game::Features {
class IResourceTarget;
}

/// The special story's popups: its front door, the info page, the tickets' conversion and the start tickets' flight.
namespace Pelagrin::Game::Features::Story::Special {

/// Where the special story's rewards are credited from, for the analytics.
inline constexpr const char* RewardPlace = "story_special_roadmap";

ENUM(BuildingCellStatus, None = 0, Locked = 1, InProgress = 2, Completed = 3, ComingSoon = 4);

/// One row of the popup's list of stages.
struct BuildingRowCellData {
    int DataIndex = 0;
    BuildingCellStatus CellStatus = BuildingCellStatus::None;
    BuildingProgressData Progress;
    int SerialNumber = 0;
    int StageNumber = 0;
    std::string StageId;
    std::vector<std::string> StageIds;
    StageRewards Rewards;
    bool IsLast = false;
    bool IsSwapped = false;
};

class StorySpecialPopupInput final : public Object {
public:
    std::string StageId;
    /// Opened on the special story's screen after a stage: it pays, animates and closes by itself.
    bool IsRoadmapView = false;
    /// The event's timer has reported the end.
    bool IsTimerExpire = false;
    bool RewardScheduled = false;
    bool QuestCompleted = false;
    std::string ChapterName;
    /// As it was before this opening.
    ProgressSystem::ChapterProgressStatus ChapterProgressStatus{};
    std::vector<BuildingRowCellData> RowData;
    BuildingProgressData ChapterProgress;
    Ref<Core::Data::AvatarImageStorage> Avatar;
    std::vector<Core::ResourceSystem::ResourceCase> ResourceCases;
};

class IStorySpecialPopupView : public IView<StorySpecialPopupInput> {
public:
    Event<> OnClose;
    Event<> OnStart;
    Event<> OnInfo;

    virtual void SetFade(float alpha) = 0;
    virtual void SetEventEnded() = 0;
    virtual void UpdateTimer(bool isOver, TimeSpan remaining) = 0;
};

/// What the special story is, on four lines.
class IStorySpecialInfoPopupView : public IView<> {
public:
    Event<> OnComplete;
};

/// The timings of the tickets' charge and burst in the conversion panel, as an asset that an artist tunes.
class TicketsConversionAnimationConfig final : public Object {
public:
    float ScaleUpDuration = 0.5f;
    Curve ScaleUpCurve = Ease::OutBack;
    float DelayBeforeMainAnimation = 0.3f;
    float MainAnimationDuration = 0.9f;
    float FinalScale = 1.5f;
    /// Degrees.
    float ShakeStrength = 7;
    int ShakeVibrato = 15;
    Curve ShakeEase = Ease::InExpo;

    FIELDS(ScaleUpDuration, ScaleUpCurve, DelayBeforeMainAnimation, MainAnimationDuration, FinalScale, ShakeStrength,
           ShakeVibrato, ShakeEase);
};

class StorySpecialConversionInput final : public Object {};

/// The tickets left at the end, and what they become.
class IStorySpecialTicketsConversionView : public IView<StorySpecialConversionInput> {
public:
    Event<> OnContinue;

    virtual void Setup(std::string title, std::string description, int ticketsCount,
                       Core::ResourceSystem::ResourceBundle bundle) = 0;
};

class StorySpecialStartResourcesInput final : public Object {
public:
    Handle<IResourceTarget> ResourceTarget;
    Vec3 FinalPosition;
    int Count = 0;
};

/// A special chapter's start tickets, flying into the counter.
class IStorySpecialStartResourcesView : public IView<StorySpecialStartResourcesInput> {
public:
    virtual void Setup(int count, Handle<IResourceTarget> resourceTarget) = 0;
};

}
