/*
 * Fits the shared skeleton flow to an owl, with a cover for three boosters, a shake after the
 * shuffle and a tap in two parts. Its entrance and exit schedule layer changes, sounds and grass
 * at shares of the animation, and the base class awaits the tasks they return.
 */
#include "puzzle/mechanics/slots/views/owl_slot_view.h"

#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/slots/views/static_views.h"
#include "puzzle/mechanics/views/skeleton_overlap.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(OwlSlotView);

void OwlSlotView::BoosterStarted(BoosterType booster) {
    // One set of timings and animations serves all three boosters, despite the names.
    if (booster == BoosterType::Glove || booster == BoosterType::Boomerang || booster == BoosterType::Bomb)
        PlayCover({_bombDelay, _bombDuration, _bombAnimation, _bombAnimationOut, _bombAnimationScale});
}

void OwlSlotView::BoosterEnded(BoosterType booster) {
    if (booster == BoosterType::Shuffle)
        PlayShake(_shuffleDelay);
}

Task<> OwlSlotView::Appear(float seconds) {
    After(seconds * _showChangeLayerRatio, [this] { SetSkeletonLayer(TOP_LAYER); });
    After(seconds * _showPlaySoundRatio, [this] {
        PlaySound(SlotSoundType::SlotOwlSpawn);
        VibrateLight();
    });
    After(seconds * _playGrassRatio, [this] {
        // The grass belongs to the static view, which may be absent or of another kind; then the
        // owl comes up without it.
        if (const Handle<GrassStaticView> grass = StaticView.As<GrassStaticView>())
            grass->PlaySpawn(Ct());
    });
    return Delay(seconds, Ct());
}

Task<> OwlSlotView::AnimateTap(CancellationToken ct) {
    // The first half comes from the base, the way out follows. Both use the tap's token, so a new
    // tap cuts the pair wherever it is, and idling resumes after the second half.
    co_await SkeletonSlotView::AnimateTap(ct);
    co_await Delay(PlayAnimation(_tapAnimationOut, _tapAnimationScale)->Duration() * _tapAnimationScale, ct);
}

Task<> OwlSlotView::Disappear() {
    const float seconds = PlayAnimation(_hideAnimation, _hideAnimationScale)->Duration() * _hideAnimationScale;
    // Drops the owl to the back layer partway through its exit, while the sound has a share of its
    // own.
    After(seconds * _hideChangeLayerRatio, [this] { SetSkeletonLayer(BACK_LAYER); });
    After(seconds * _hideSoundRatio, [this] {
        PlaySound(SlotSoundType::SlotOwlDestroy);
        VibrateMedium();
    });
    return Delay(seconds, Ct());
}

}
