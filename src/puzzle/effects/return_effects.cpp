/*
 * Animates the hand that grabs a tile and lets it go, and the boomerang that hits several. For the
 * hand, `GrabChip` comes first and `DropChip` later; the shadow stays up between them until
 * `TurnOffShadow` or `Hide`. The boomerang's task ends at the hit, while its clip plays on and
 * hides the skeleton when complete.
 */
#include "puzzle/effects/return_effects.h"

#include "engine/tween/tween.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/utils/chip_scopes.h"

namespace Mahjong::Effects {

REGISTER_TYPE(UndoEffect);
REGISTER_TYPE(BoomerangEffect);

namespace {

// These values index `_animations`, so the order has to match the configured list.
enum HandAnimation { Appearance, Flight, Reach, Grab, Drop };

}

void UndoEffect::Hide() {
    EffectController::Hide();
    // The hand moves and scales its own node, whose tweens the base doesn't stop.
    Tweens::KillAll(GetNode());
}

Task<> UndoEffect::GrabChip(Handle<Node> tile) {
    InitEffect();
    co_await AppearanceAnimation();
    co_await MoveToChip(tile);
    for (const HandAnimation half : {Reach, Grab})
        co_await Play(_animations[half], 0.08f, 1.8f)->WaitCompleted();
}

void UndoEffect::InitEffect() {
    // The exit from an earlier drop may still be running, and would hide the skeleton at its end.
    Tweens::KillAll(GetNode());
    GetNode().SetPosition(Vec3(0));
    GetNode().SetLocalScale(_startScale);
    ShowShadow();
}

Task<> UndoEffect::AppearanceAnimation() {
    // The cut at 0.7 comes after 0.7 / 1.4 = 0.5 seconds. The wait is 0.45, so the flight blends
    // in before it.
    Play(_animations[Appearance], 0, 1.4f)->TrackEnd = 0.7f;
    return Delay(0.45f);
}

Task<> UndoEffect::MoveToChip(Handle<Node> tile) {
    constexpr float Seconds = 0.28f;

    Play(_animations[Flight], 0.2f);
    Tweens::Move(GetNode(), tile->Position(), Seconds).SetEase(Ease::InSine);
    Tweens::Scale(GetNode(), 1, Seconds / 2).SetDelay(0.15f);
    // Returns after 0.21 of the 0.28 seconds, so the grab begins while the hand is still arriving.
    return Delay(Seconds * 0.75f);
}

Task<> UndoEffect::DropChip() {
    constexpr float Speed = 1.4f;
    constexpr float LetsGoAt = 0.34f;

    Play(_animations[Drop], 0.2f, Speed)->TrackEnd = 0.85f;
    // `LetsGoAt` is clip time. Divided by the speed, it makes a wait of about 0.24 seconds.
    co_await Delay(LetsGoAt / Speed);
    HideAnimation();
}

void UndoEffect::HideAnimation() {
    const Vec2 exit(0, -13);
    const float distance = glm::distance(Vec2(GetNode().Position()), exit);
    // The second term slows short exits: a distance of 4.5 takes 0.1 + 0.1 = 0.2 seconds, as long
    // as a distance of 9.
    const float seconds = distance / 45 + std::max(7 - distance, 0.f) * 0.04f;

    Play(_animations[Flight], 0.2f);
    Tweens::Move(GetNode(), Vec3(exit, 0), seconds).SetEase(Ease::InSine).OnComplete({this, [this] {
                                                                                          HideSkeleton();
                                                                                      }});
}

Task<> BoomerangEffect::SetupBones(std::vector<Vec3> positions) {
    const Vec3 boneToTile(0, 0.8099f, 0);

    const DisableInteractionScope noTaps(_fieldManager);
    ShowShadow();
    const Ref<TrackEntry> flight = Play(_animation, 0, _animationSpeed);
    flight->OnComplete.Subscribe(this, [this] { HideSkeleton(); });
    // The throw passes every bone, so those without a tile join the last one.
    for (size_t i = 0; i < _bones.size(); ++i)
        _bones[i]->SetPosition(positions[std::min(i, positions.size() - 1)] - boneToTile);

    co_await flight->WaitEvent("Hit");
    Hit();
}

void BoomerangEffect::Hit() {
    _hitParticles.Instantiate(GetNode())->SetPosition(_bones.front()->Position());
    HideShadow();
    _cameraAnimations->ShakeLight({});
    _vibration->VibrateMedium();
}

}
