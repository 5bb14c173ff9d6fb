#pragma once

#include "core/resource_system/resource_case.h"
#include "engine/scene/node.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Data {
struct AvatarImageStorage;
}

namespace Pelagrin::Core::Tooltips {

/// Who shows a tooltip. It selects the offsets in assets/tooltips/offsets.config.json.
ENUM(TooltipType, MonthlyReward = 0, DailyRewardBox = 1, DailyRewardText = 2, StoryButton = 3, MegaBoosterButton = 4,
     FireflyCell = 5, StarBox = 6, RoadmapProgressBar = 7, ChainOffer = 8, RoadmapCell = 9, BackgroundPuzzle = 10,
     StoryProgressBar = 11, SoloBasicEvent = 12, SoloEventPopup = 13, StorySpecial = 14);

/// Shows bubbles that say what something holds. Each points down at its parent, or at a position in screen pixels, and
/// goes after five seconds or at the next press; its task then ends, in the second case as cancelled.
class ITooltipController : public virtual Object {
public:
    using Rewards = std::vector<ResourceSystem::ResourceCase>;

    virtual Task<> ShowRewardsAndAvatarTooltip(std::string id, Ref<Data::AvatarImageStorage> avatar, Rewards rewards,
                                               std::string text, Handle<Node> parent, TooltipType type) = 0;
    virtual Task<> ShowAvatarTooltip(std::string id, Ref<Data::AvatarImageStorage> avatar, std::string text,
                                     Handle<Node> parent, TooltipType type) = 0;
    virtual Task<> ShowRewardsTooltip(std::string id, Rewards rewards, Handle<Node> parent, TooltipType type) = 0;
    virtual Task<> ShowRewardsTooltip(std::string id, Rewards rewards, Vec3 position, TooltipType type) = 0;
    virtual Task<> ShowRewardsAndTextTooltip(std::string id, std::string text, Rewards rewards, Vec3 position,
                                             TooltipType type) = 0;
    virtual Task<> ShowTextTooltip(std::string id, std::string text, Handle<Node> parent, TooltipType type) = 0;
    virtual Task<> ShowTextTooltip(std::string id, std::string text, Vec3 position, TooltipType type) = 0;
    virtual Task<> HideAll() = 0;
};

}
