#pragma once

#include "core/data/remote/story_rewards_config.h"
#include "core/data/roadmap.h"
#include "core/data/story_types.h"
#include "core/views/view.h"
#include "runtime/event.h"
#include "runtime/object.h"
#include "runtime/task.h"

#include <optional>

namespace Pelagrin::Game::Features::Story {
struct StoryRoadmapData;
}

/// What the rest of the game knows of the story screen and the buttons that lead to it.
namespace Pelagrin::Game::Screens {

class IStoryScreenView;

class StoryRoadmapScreenViewInput final : public Object {
public:
    bool QuestCompleted = false;
    bool IsRewardScheduled = false;
    bool ShowBackground = true;
    /// The building stage whose chapter was completed; none for the roadmap's first stage.
    Ref<Pelagrin::Core::Data::Stage> LastVisitedStage;
    Pelagrin::Core::ResourceSystem::ResourceBundle Rewards;
};

/// The roadmap of chapters and buildings; in its chapter-completed mode it hands over the chapter's reward.
class IStoryRoadmapScreenView : public Pelagrin::Core::ViewSystem::IView<StoryRoadmapScreenViewInput> {
public:
    /// The close button, or the end of a completed chapter's or quest's flow.
    Event<> OnComplete;
    Event<> OnInfoClick;
    /// The chapter's reward panel has closed; the reward was credited before the roadmap opened.
    Event<Pelagrin::Core::ResourceSystem::ResourceBundle> OnChapterRewardsClaim;

    /// Before it is shown.
    virtual void LoadData(const Features::Story::StoryRoadmapData& data, bool isChapterCompleted) = 0;
};

/// Whether the main screen's story buttons show their dot.
class IStoryScreenService : public virtual Object {
public:
    /// The player can pay the cheapest repair on offer in the story's current building stage.
    virtual bool GetNotificationShow(Pelagrin::Core::Data::StoryType storyType) = 0;
    /// The price of the cheapest repair on offer in the story's current building stage, if one is.
    virtual std::optional<int> CheapestRepairOnOffer(Pelagrin::Core::Data::StoryType storyType) = 0;
};

/// Bind one to put a part on the story screen.
class IStoryScreenPartsFactory : public virtual Object {
public:
    /// Makes the part, unless it is there already. It is called each time the screen is shown.
    virtual Task<> StoryScreenCreated() = 0;
};

namespace GoMainScreenButtonSignals {
/// The player asked to leave the story for the main screen.
struct Clicked {};
}

namespace GoStoryRoadmapButtonSignals {
struct Clicked {};
}

namespace StoryScreenSignals {
struct ChangeInteractableState {
    bool IsInteractable = false;
};
struct ChangeActiveState {
    bool IsActive = false;
};
struct PlayShowAnimation {};
struct PlayHideAnimation {};
struct ShowReward {};
}

namespace QuestSignals {
/// A repair is being played.
struct UIBlocking {
    bool IsBlocked = false;
};
}

namespace GoStoryButtonSignals {
struct Clicked {};
}

}
