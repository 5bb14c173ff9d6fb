/*
 * Plays configured skeleton clips and fades the dimming shadow for the booster effects.
 * `EffectController` builds on these helpers: `Play` brings the skeleton back after
 * `HideSkeleton`, and `Hide` drops everything at once, where `UseShadow` fades.
 */
#include "puzzle/effects/booster_effect.h"

#include "engine/tween/tween.h"

namespace Mahjong::Effects {

void AddBoosterEffect::ReplayAnimation(SkeletonAnimation& skeleton, const AnimationConfig& config) {
    if (config.AnimationName.empty())
        return;
    const Ref<TrackEntry> entry = skeleton.SetAnimation(0, config.AnimationName, config.IsLoop);
    entry->MixDuration = config.MixingTime;
    entry->TimeScale = config.TimeScale;
    skeleton.Refresh();
}

float AddBoosterEffect::GetClipDuration(SkeletonAnimation& skeleton, const AnimationConfig& config) {
    return skeleton.Duration(config.AnimationName) * config.TimeScale;
}

void AddBoosterEffect::UseShadow(Borrowed<SpriteRenderer> shadow, const ShadowConfig& config, bool show) {
    if (!shadow)
        return;
    // A fade-out still running would disable the renderer at its end, even if the shadow had been
    // shown again meanwhile.
    Tweens::KillAll(shadow);
    shadow->SetEnabled(true);
    shadow->SortingOrder = config.OrderLayer;
    // Each fade starts from its own end colour, not from the current one, so a fade that
    // interrupts another jumps there first.
    shadow->Color = show ? config.ColorStart : config.ColorFinish;
    if (show) {
        Tweens::Tint(shadow, config.ColorFinish, config.TimeShow);
        return;
    }
    // Even a clear one would cost a pass over the whole screen.
    Tweens::Tint(shadow, config.ColorStart, config.TimeHide).OnComplete({shadow.Get(), [shadow = shadow.Get()] {
                                                                             shadow->SetEnabled(false);
                                                                         }});
}

void EffectController::Hide() {
    // The tweens go first, so that none of them changes the shadow or the scale after the reset.
    Tweens::KillAll(_shadow);
    _shadow->SetEnabled(false);
    Tweens::KillAll(_skeleton->GetNode());
    _skeleton->State().Abandon();
    HideSkeleton();
}

Ref<TrackEntry> EffectController::Play(std::string_view animation, float mixDuration, float timeScale) {
    // `HideSkeleton` leaves the node inactive, so it has to be woken before the clip starts.
    _skeleton->GetNode().SetActive(true);
    const Ref<TrackEntry> entry = _skeleton->SetAnimation(0, animation);
    entry->MixDuration = mixDuration;
    entry->TimeScale = timeScale;
    return entry;
}

}
