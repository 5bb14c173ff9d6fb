/*
 * Plays two animations as one body pair: the main one on a track, the mix-in on the next track
 * with its alpha as the blend factor. An AnimationBlend describes the pair, the mix functions turn
 * it into a TrackEntryBlend of live entries, and BlendTweener later shifts the factor without
 * restarting either animation. The curve blend mixes two motion curves in the same
 * proportion-based way.
 */
#include "kits/storyteller/animation_blend.h"

#include <cmath>

namespace Pelagrin::Game::Components::Character {

// Filling both sides here lets Duration() and the mix functions use them without null checks.
AnimationBlend::AnimationBlend(AnimationRef main, AnimationRef mixin, float blend)
    : Main(main ? std::move(main) : EmptyAnimation()), Mixin(mixin ? std::move(mixin) : EmptyAnimation()),
      Blend(blend) {}

const AnimationRef& AnimationBlend::EmptyAnimation() {
    // One shared instance, so code that compares animations by address finds two empty sides
    // equal.
    static const AnimationRef empty = [] {
        auto animation = std::make_shared<SkeletalAnimation>();
        animation->Name = "<empty>";
        return animation;
    }();
    return empty;
}

TrackEntryBlend::TrackEntryBlend(Ref<TrackEntry> main, Ref<TrackEntry> mixin)
    : Main(std::move(main)), Mixin(std::move(mixin)) {
    // Ends of 1.2 and 2.0 both become 2.0; with one entry missing the other keeps its own end.
    if (Main && Mixin) {
        const float end = std::max(Main->TrackEnd, Mixin->TrackEnd);
        Main->TrackEnd = Mixin->TrackEnd = end;
    }
}

namespace {

// Skips a missing entry, so the setters work on a half-filled or empty pair. The callable may run
// twice and is therefore not forwarded.
template <class F>
void Both(const TrackEntryBlend& pair, F&& write) {
    if (pair.Main)
        write(*pair.Main);
    if (pair.Mixin)
        write(*pair.Mixin);
}

}

void TrackEntryBlend::SetBlend(float blend) const {
    if (Mixin)
        Mixin->Alpha = blend;
}

void TrackEntryBlend::SetTime(float time) const {
    Both(*this, [&](TrackEntry& entry) { entry.MixTime = entry.TrackTime = time; });
}

void TrackEntryBlend::SetTrackTime(float time) const {
    Both(*this, [&](TrackEntry& entry) { entry.TrackTime = time; });
}

void TrackEntryBlend::SetMixTime(float time) const {
    Both(*this, [&](TrackEntry& entry) { entry.MixTime = time; });
}

void TrackEntryBlend::SetTimeScale(float scale) const {
    Both(*this, [&](TrackEntry& entry) { entry.TimeScale = scale; });
}

void TrackEntryBlend::SetAnimationStart(float time) const {
    Both(*this, [&](TrackEntry& entry) { entry.AnimationStart = time; });
}

void TrackEntryBlend::SetMixDuration(float seconds) const {
    Both(*this, [&](TrackEntry& entry) { entry.MixDuration = seconds; });
}

void TrackEntryBlend::SetAnimationLast(float time) const {
    const float length = Duration();
    // A length of 2 turns time 5 into 1. Without a length the time passes unchanged, since fmod by
    // 0 gives NaN. The mix-in gets the value wrapped by the main length, not by its own.
    const float wrapped = length > 0 ? std::fmod(time, length) : time;
    Both(*this, [&](TrackEntry& entry) { entry.SetAnimationLast(wrapped); });
}

std::shared_ptr<CurveBlend> CurveBlend::Create(const std::optional<Curve>& main, const std::optional<Curve>& mixin,
                                               float alpha) {
    if (!main || !mixin || main->Keys().empty() || mixin->Keys().empty())
        return nullptr;
    return std::make_shared<CurveBlend>(*main, *mixin, alpha);
}

float CurveBlend::Evaluate(float t) const {
    const float m = Main.Evaluate(t);
    // Alpha is limited here, at use, so a field value outside 0..1 cannot overshoot either curve.
    // Main 2, mix-in 6 and alpha 0.25 give 3.
    return m + (Mixin.Evaluate(t) - m) * std::clamp(Alpha, 0.0f, 1.0f);
}

TrackEntryBlend SetAnimationMix(AnimationState& state, int track, const AnimationBlend& blend, bool loop) {
    // The two calls are constructor arguments, so their order is unspecified; neither may come to
    // depend on the other.
    TrackEntryBlend pair(state.SetAnimation(track, blend.Main, loop), state.SetAnimation(track + 1, blend.Mixin, loop));
    pair.SetBlend(blend.Blend);
    return pair;
}

TrackEntryBlend AddAnimationMix(AnimationState& state, int track, const AnimationBlend& blend, bool loop, float delay) {
    TrackEntryBlend pair(state.AddAnimation(track, blend.Main, loop, delay),
                         state.AddAnimation(track + 1, blend.Mixin, loop, delay));
    pair.SetBlend(blend.Blend);
    return pair;
}

TrackEntryBlend GetAnimationMix(const AnimationState& state, int track) {
    return {state.GetCurrent(track), state.GetCurrent(track + 1)};
}

// Keeps plain pointers, so the owner and the state must outlive the tweener.
BlendTweener::BlendTweener(Borrowed<Object> owner, AnimationState& state, int mixinTrack)
    : _owner(owner.Get()), _state(&state), _mixinTrack(mixinTrack) {}

void BlendTweener::SetBlend(float factor) {
    // Stopped first, so the old tween cannot go on writing alpha against the new one. With no
    // entry on the track the new tween starts from 0.
    _tween.Kill();
    const Ref<TrackEntry> current = _state->GetCurrent(_mixinTrack);
    const float from = current ? current->Alpha : 0;
    AnimationState* state = _state;
    const int track = _mixinTrack;
    // Looks the entry up on every call instead of holding it: an animation put on the track midway
    // receives the rest of the tween, and an empty track is skipped. It captures copies, not the
    // tweener itself.
    _tween = Tweens::Value(_owner, from, factor, BlendDuration, [state, track](float alpha) {
        if (const Ref<TrackEntry> entry = state->GetCurrent(track))
            entry->Alpha = alpha;
    });
}

}
