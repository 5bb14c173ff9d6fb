#pragma once

#include "game/components/rewards/reward_panel.h"

namespace Pelagrin::Game::Components {

class StoryRoadmapGiftRewardsFlight;

/// A chest that jumps in from the side and throws out all its rewards at once.
class RewardViewWoodenBox final : public Component {
public:
    /// Ends when the rewards have flown out.
    Task<> Setup(Ref<RewardPanelInput> input);
    void PlayDisappearanceAnimation() { _boxSkeleton->SetAnimation(0, _disappearanceAnimation); }

private:
    void Aim(const RewardBoxData& box);

    Handle<SkeletonAnimation> _boxSkeleton;
    std::string _appearanceAnimation;
    std::string _idleAnimation;
    std::string _disappearanceAnimation;
    /// Skins.
    std::string _purpleBox;
    std::string _redBox;
    Handle<StoryRoadmapGiftRewardsFlight> _giftRewardsFlight;
    float _delayBeforeResourceSpawn = 0.7f;
    Handle<Node> _targetBone;
    Handle<Node> _targetPosition;

    FIELDS(_boxSkeleton, _appearanceAnimation, _idleAnimation, _disappearanceAnimation, _purpleBox, _redBox,
           _giftRewardsFlight, _delayBeforeResourceSpawn, _targetBone, _targetPosition);
};

}
