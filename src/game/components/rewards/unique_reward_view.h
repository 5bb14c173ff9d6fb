#pragma once

#include "core/resource_system/resource_case.h"
#include "core/services/localization.h"
#include "engine/clips/animator.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/canvas.h"
#include "game/components/rewards/tap_prompt.h"

namespace Pelagrin::Game::Components {

struct AdditionalRewardSpineAnimation {
    Handle<SkeletonAnimation> skeletonGraphic;
    std::string actionAnimation;
    std::string idleAnimation;
    /// The node of the bone that it flies to.
    Handle<Node> boneIK;
};

/// Takes over the screen for one reward that has a skeleton of its own and is counted in minutes.
class UniqueSpineRewardView final : public Component {
public:
    /// Ends when the player has tapped and the view has faded out.
    Task<> Setup(AdditionalRewardSpineAnimation animation, Core::ResourceSystem::ResourceCase reward);

private:
    void WhenCreated() override { _background->SetAlpha(0); }

    Handle<Text> _countAtScreen;
    Handle<Node> _rewardParent;
    Handle<Animator> _animator;
    Handle<Animator> _backShineAnimator;
    Handle<Image> _background;
    Handle<TapPrompt> _prompt;
    Handle<CanvasGroup> _canvasGroup;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS(_countAtScreen, _rewardParent, _animator, _backShineAnimator, _background, _prompt, _canvasGroup);
};

}
