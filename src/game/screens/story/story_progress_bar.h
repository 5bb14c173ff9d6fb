#pragma once

#include "core/data/remote/story_rewards_config.h"
#include "core/data/story_types.h"
#include "core/views/view.h"
#include "game/components/rewards/reward_box.h"
#include "game/features/story/story_services.h"
#include "runtime/event.h"

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Game::Screens {

class StoryProgressBarInput final : public Object {
public:
    Features::Story::BuildingProgressData Progress;
    /// None leaves the box tappable; an empty list makes it still.
    std::optional<std::vector<Core::Data::StoryRoadmapRewardData>> Rewards;
    Core::Data::StoryType StoryType = Core::Data::StoryType::Default;
};

/// The bar at the top of the story screen: the current building's repairs on the way to the reward box.
class IStoryProgressBarView : public Core::ViewSystem::IView<StoryProgressBarInput> {
public:
    /// A tap on the box, with the rewards it holds.
    Event<std::vector<Core::Data::StoryRoadmapRewardData>> OnBoxClick;

    virtual Handle<Node> BoxTransform() const = 0;
    virtual Task<> UpdateStatus(std::optional<std::vector<Core::Data::StoryRoadmapRewardData>> rewards,
                                Features::Story::BuildingProgressData progress, Core::Data::StoryType storyType,
                                bool withAnimation, bool isComingSoon) = 0;
    /// A new box of the story's kind on the box button, each time, for the reward panel to open.
    virtual Components::RewardBoxData GetRewardBoxData() = 0;
};

}
