/*
 * Gives the shared skeleton flow a frog's entrance, cover and dive. `Appear` and `Disappear`
 * schedule layer changes, sounds and the splash at shares of the animation, and return tasks that
 * end before the animation does. The base class awaits those tasks to go on to idling or to finish
 * the hide. The scheduled actions run on their own beside them.
 */
#include "puzzle/mechanics/slots/views/frog_slot_view.h"

#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/slots/views/static_views.h"
#include "puzzle/mechanics/views/over_time.h"
#include "puzzle/mechanics/views/skeleton_overlap.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(FrogSlotView);

namespace {

// The shares of the two animations after which the frog has landed, and is under water.
constexpr float LandedRatio = 0.8f;
constexpr float SubmergedRatio = 0.75f;

}

void FrogSlotView::BoosterStarted(BoosterType booster) {
    if (booster == BoosterType::Glove || booster == BoosterType::Boomerang)
        PlayCover({_sitDelay, _sitDuration, _sitAnimation, _standAnimation, _sitAnimationScale});
}

void FrogSlotView::BoosterEnded(BoosterType booster) {
    if (booster == BoosterType::Bomb)
        PlayShake(_bombDelay);
}

// Ends at 0.8 of the hop, and the base then counts the frog as spawned. For a hop of one second, a
// layer change at a ratio of 0.9 still comes 0.1 seconds after that.
Task<> FrogSlotView::Appear(float seconds) {
    After(seconds * _showChangeLayerRatio, [this] { SetSkeletonLayer(TOP_LAYER); });
    After(seconds * _showPlaySoundRatio, [this] { PlaySound(SlotSoundType::SlotFrogSpawn); });
    return Delay(seconds * LandedRatio, Ct());
}

Task<> FrogSlotView::PlayHide(int order) {
    // The base waits until the frog has spawned. Cancelling the random wait before the hop lets a
    // frog that is collected early hop at once.
    _showCts.Cancel();
    return SkeletonSlotView::PlayHide(order);
}

Task<> FrogSlotView::Disappear() {
    // The static view may be absent or of another kind; the dive goes on without it.
    if (const Handle<WaterLilyView> lily = StaticView.As<WaterLilyView>())
        lily->Play();
    const Ref<TrackEntry> dive = PlayAnimation(_hideAnimation, _hideAnimationScale);
    // No blending from the previous animation, so the dive starts in its own first pose.
    dive->MixDuration = 0;
    const float seconds = dive->Duration() * _hideAnimationScale;
    After(seconds * _hideChangeLayerRatio, [this] {
        SetSkeletonLayer(BACK_LAYER);
        VibrateMedium();
    });
    After(seconds * _hideSplashRatio, [this] { Splash(); });
    return WhenAll(PlayScale(), Delay(seconds * SubmergedRatio, Ct()));
}

// Sets the scale outright from 1: a curve at 0.5 with a power of 0.4 gives 1.2.
Task<> FrogSlotView::PlayScale() {
    return OverTime(this, _scaleTime, Ct(),
                    [this](float time) { _rootBone->SetLocalScale(1 + _scaleCurve.Evaluate(time) * _scalePower); });
}

void FrogSlotView::Splash() {
    PlayEffect(SPLASH_SOURCE, *_effectHolder);
    PlaySound(SlotSoundType::SlotFrogDestroy);
    VibrateLight();
}

void FrogSlotView::ResetState() {
    SkeletonSlotView::ResetState();
    // The hide can end with the pulse's last value still on the bone.
    _rootBone->SetLocalScale(1);
}

}
