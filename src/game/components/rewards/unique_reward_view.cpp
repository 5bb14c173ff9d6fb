/*
 * Plays the full-screen show of one reward with its own skeleton: darken, reveal, wait for a tap,
 * fade out.
 */
#include "game/components/rewards/unique_reward_view.h"

#include "engine/tween/tween.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

REGISTER_TYPE(UniqueSpineRewardView);

Task<> UniqueSpineRewardView::Setup(AdditionalRewardSpineAnimation animation,
                                    Core::ResourceSystem::ResourceCase reward) {
    constexpr float FadeSeconds = 0.2f;
    _countAtScreen->SetText(Format("{0}{1}", reward.Count, _localization->Localize("ui/timer/minutes")));
    // Keeping the world transform stops the skeleton from jumping when its parent changes.
    animation.skeletonGraphic->GetNode().SetParent(_rewardParent, Keep::World);
    animation.boneIK->SetPosition(GetNode().WorldRect().Center());
    // Zero mixing cuts straight to the action instead of blending from the previous pose.
    animation.skeletonGraphic->SetAnimation(0, animation.actionAnimation)->MixDuration = 0;
    // Throwing on cancellation keeps the steps below from running on a destroyed view.
    co_await Tweens::Fade(_background, 0.8f, FadeSeconds).Wait(DestroyToken(), OnCancel::Throw);

    _animator->SetTrigger("Show");
    _backShineAnimator->SetTrigger("League");
    _countAtScreen->GetNode().SetActive(true);
    co_await _prompt->AwaitInput(TapPrompt::TAP_TO_CONTINUE_KEY);
    co_await Tweens::Fade(_canvasGroup, 0, FadeSeconds);
}

}
