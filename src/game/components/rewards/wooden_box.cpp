/*
 * Brings in the wooden box and, after a delay, sends its rewards flying out. The box is aimed
 * before it becomes visible, so it is not seen at its old place.
 */
#include "game/components/rewards/wooden_box.h"

#include "game/components/rewards/gift_rewards_flight.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

REGISTER_TYPE(RewardViewWoodenBox);

Task<> RewardViewWoodenBox::Setup(Ref<RewardPanelInput> input) {
    _boxSkeleton->SetSkin(input->WoodenBoxSkin == WoodenBoxSkin::Purple ? _purpleBox : _redBox);
    Aim(input->RewardBoxData);
    _boxSkeleton->Visible = true;
    _boxSkeleton->SetAnimation(0, _appearanceAnimation);
    _boxSkeleton->SetEmptyAnimation(1, 0);
    // Track 1 stays empty while the box appears on track 0, then loops the idle animation from the
    // moment the appearance ends.
    _boxSkeleton->AddAnimation(1, _idleAnimation, true, _boxSkeleton->Duration(_appearanceAnimation));

    co_await Delay(_delayBeforeResourceSpawn, DestroyToken());
    _giftRewardsFlight->SpawnRewards(input->ResourceBundle);
    co_await _giftRewardsFlight->PlayAnimation();
}

void RewardViewWoodenBox::Aim(const RewardBoxData& box) {
    // The skeleton draws its chest this far to the left of the skeleton's own origin, and of its target.
    constexpr float OriginOffset = 420;
    constexpr float TargetOffset = 45;

    Node& graphic = _boxSkeleton->GetNode();
    if (box.BoxIK) {
        // Only x follows the given node; the height stays as laid out.
        graphic.SetPosition(Vec2(box.BoxIK->Position().x, graphic.Position().y));
        graphic.SetAnchoredPosition(graphic.AnchoredPosition() + Vec2(OriginOffset, 0));
    }
    _targetBone->SetPosition(_targetPosition->Position());
    Vec2 target = _targetBone->AnchoredPosition() + Vec2(box.FlipX ? -TargetOffset : TargetOffset, 0);
    if (box.FlipX) {
        graphic.SetLocalScale(graphic.LocalScale() * Vec3(-1, 1, 1));
        // The mirrored skeleton also mirrors its bones, so x is negated: 100 becomes 55 and then
        // -55, against 145 unflipped.
        target.x = -target.x;
    }
    _targetBone->SetAnchoredPosition(target);
}

}
