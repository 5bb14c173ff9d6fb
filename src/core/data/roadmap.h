#pragma once

#include "core/data/story_types.h"
#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Core::Data {

struct Stage : Object {
    /// Unique over the roadmap. A building stage's quest has the same id.
    std::string Id;
    CurtainType TransitionCurtain{};
    std::string SceneName;
    /// Progress counts, and the search for the next stage, pass over this one.
    bool IgnoreProgress = false;
    bool EndOfQuest = false;
    bool CanSkip = false;
    StageType Type{};
    Core::Data::BuildingNumber BuildingNumber{};

    bool IsBuilding() const { return Type == StageType::Building || Type == StageType::BuildingTutorial; }

    FIELDS(Id, TransitionCurtain, SceneName, IgnoreProgress, EndOfQuest, CanSkip, Type, BuildingNumber);
};

struct Chapter : Object {
    /// Also the key of the chapter's title and of its rewards.
    std::string Id;
    std::vector<Ref<Stage>> Stages;
    /// The labels of the content to download before the chapter plays.
    std::vector<std::string> ContentKeys;

    FIELDS(Id, Stages, ContentKeys);
};

/// The chapters of one story, in playing order.
struct Roadmap : Object {
    std::vector<Ref<Chapter>> Chapters;

    /// The stages of all chapters, in playing order.
    std::vector<Ref<Stage>> Stages() const;

    FIELDS(Chapters);
};

struct RoadmapAsset : Object {
    Ref<Core::Data::Roadmap> Roadmap = Make<Core::Data::Roadmap>();

    FIELDS(Roadmap);
};

}
