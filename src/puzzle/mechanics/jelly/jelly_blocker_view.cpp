/*
 * Animates a jelly from the opening to its melting. Opening, taps and the regular effect play the
 * tap animation on all skeletons. Disposal in any mode but the plain one goes to `Melt`, which
 * runs the destroy animation and the fade side by side and lets the base dispose the view when
 * both are over.
 */
#include "puzzle/mechanics/jelly/jelly_blocker_view.h"

namespace Mahjong::Mechanics {

namespace {

// Upper limit of the random wait that keeps the jellies from all settling at the same moment.
constexpr float LongestSettleDelay = 0.2f;

}

REGISTER_TYPE(JellyBlockerView);

void JellyBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::Regular)
        Wobble();
    else if (effect == EffectTypes::OpeningEnd)
        Settle();
}

void JellyBlockerView::BlockedAnimation(Handle<IChip> chip) {
    BlockerViewBase::BlockedAnimation(chip);
    Play(_tapAnimation, 1);
}

Task<> JellyBlockerView::Play(const std::string& animation, float speed) {
    float longest = 0;
    for (const Handle<SkeletonAnimation>& skeleton : _skeletons) {
        skeleton->SetAnimation(0, animation)->TimeScale = speed;
        longest = std::max(longest, skeleton->Duration(animation));
    }
    // Speed shortens the wait too: a longest animation of 1.2 seconds at speed 2 waits 0.6. With
    // no skeletons the wait is zero.
    return Delay(longest / speed, Ct());
}

void JellyBlockerView::Wobble() {
    Play(_tapAnimation, 1);
    PlaySound(BlockersSoundType::JellySpawn);
}

Task<> JellyBlockerView::Settle() {
    co_await Delay(RandomIn(0, LongestSettleDelay), Ct());
    // Melting may have begun during the wait, and a wobble now would replace the destroy animation
    // on track 0 with the tap one.
    if (_melting)
        co_return;
    PlayOnChip(&MechanicsEffect::PlaySoftJump);
    Wobble();
    VibrateLight();
}

void JellyBlockerView::Dispose(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Dispose)
        BlockerViewBase::Dispose(args);
    else
        Melt(args);
}

Task<> JellyBlockerView::Melt(DisposeArgs args) {
    _melting = true;
    if (args.DestroyMode == DestroyModes::Instant)
        _debris->Adopt(GetNode());
    // Not awaited: the particle has its own delay and does not hold back the melt.
    PlayParticle();
    PlaySound(BlockersSoundType::JellyDestroy);
    VibrateMedium();
    // A change of cover replaces the fade, and the view must still go.
    co_await WhenAll(Play(_destroyAnimation, _destroyAnimationSpeed), SuppressCancellation(PlayAlpha()));
    BlockerViewBase::Dispose(args);
}

Task<> JellyBlockerView::PlayAlpha() {
    return skeletonOverlap->UpdateColor(Color::Clear, _alphaTime, _alphaCurve);
}

Task<> JellyBlockerView::PlayParticle() {
    _debris->Adopt(_particle);
    co_await Delay(_particleDelay);
    _debris->Burst(_particle, FlyingPieceOrder);
}

}
