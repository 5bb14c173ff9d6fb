/*
 * Saved state of the stories: the stage statuses of a roadmap, and the chapters of the special
 * story with their rewards. Stages and chapters are found by string id, so an id that changes
 * needs its entry moved.
 */
#pragma once

#include "core/data/roadmap.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using StageStatusMap = OrderedMap<std::string, Core::Data::StageStatus>;

/// A snapshot of one story's stage statuses.
struct RoadmapPersistentModel {
    /// The app version that made the snapshot.
    std::optional<std::string> Version;
    bool IsSpecialCompleted = false;
    StageStatusMap StageStatus;
    FIELDS(Version, IsSpecialCompleted, StageStatus);
};

ENUM(ChapterProgressStatus, Unseen = 0, Seen = 1, Started = 2, Ended = 3);

struct StorySpecialPersistentData {
    // The empty braces give 0, which is Unseen. The type is qualified because the member has the
    // same name.
    ProgressSystem::ChapterProgressStatus ChapterProgressStatus{};
    bool IsRewardClaimed = false;
    FIELDS(ChapterProgressStatus, IsRewardClaimed);
};

struct StorySpecialPersistentModel : virtual Object {
    bool IsEventClosed = false;
    /// By chapter id.
    OrderedMap<std::string, ProgressSystem::StorySpecialPersistentData> StorySpecialPersistentData;
    FIELDS(IsEventClosed, StorySpecialPersistentData);
};

}
