#pragma once

#include "engine/skeleton/animation_state.h"
#include "engine/tween/tween.h"

#include <memory>
#include <optional>

namespace Pelagrin {
class SkeletonAnimation;
}

namespace Pelagrin::Game::Components::Character {

using AnimationRef = std::shared_ptr<const SkeletalAnimation>;

/// What a body pair plays: a main animation, and a mix-in weighed over it by `Blend`.
struct AnimationBlend {
    AnimationBlend() : AnimationBlend(nullptr, nullptr, 0) {}
    /// A missing animation becomes the shared empty one.
    AnimationBlend(AnimationRef main, AnimationRef mixin, float blend);

    AnimationRef Main;
    AnimationRef Mixin;
    float Blend = 0;

    static const AnimationRef& EmptyAnimation();
    static AnimationBlend FromSingle(AnimationRef animation) { return {std::move(animation), nullptr, 0}; }
    static AnimationBlend EmptyBlend() { return {}; }

    float Duration() const { return std::max(Main->Duration, Mixin->Duration); }
};

/// The two playing entries of a body pair. Getters read the main entry, setters write both.
struct TrackEntryBlend {
    TrackEntryBlend() = default;
    /// Gives both entries the greater of their track ends.
    TrackEntryBlend(Ref<TrackEntry> main, Ref<TrackEntry> mixin);

    Ref<TrackEntry> Main;
    Ref<TrackEntry> Mixin;

    explicit operator bool() const { return Main && Mixin; }

    float Blend() const { return Mixin ? Mixin->Alpha : 0; }
    void SetBlend(float blend) const;
    float Time() const { return Main ? Main->TrackTime : 0; }
    /// Mix time and track time of both.
    void SetTime(float time) const;
    void SetTrackTime(float time) const;
    void SetMixTime(float time) const;
    void SetTimeScale(float scale) const;
    void SetAnimationStart(float time) const;
    void SetMixDuration(float seconds) const;
    /// Wrapped into the main animation's length.
    void SetAnimationLast(float time) const;
    float Duration() const { return Main ? Main->Duration() : 0; }
    bool IsComplete() const { return Main && Main->IsComplete(); }
    void ManualTimeControl() const { SetTimeScale(0); }
};

/// A motion curve blended from two walk templates'.
class CurveBlend {
public:
    CurveBlend(Curve main, Curve mixin, float alpha) : Main(std::move(main)), Mixin(std::move(mixin)), Alpha(alpha) {}

    Curve Main;
    Curve Mixin;
    float Alpha = 0;

    /// None when either is missing or has no keys.
    static std::shared_ptr<CurveBlend> Create(const std::optional<Curve>& main, const std::optional<Curve>& mixin,
                                              float alpha);
    float Evaluate(float t) const;
};

/// A body pair on tracks `track` and `track` + 1: the mix-in's alpha is the blend factor.
TrackEntryBlend SetAnimationMix(AnimationState& state, int track, const AnimationBlend& blend, bool loop);
TrackEntryBlend AddAnimationMix(AnimationState& state, int track, const AnimationBlend& blend, bool loop, float delay);
TrackEntryBlend GetAnimationMix(const AnimationState& state, int track);

/// Moves the mix-in track's alpha smoothly to a new factor.
class BlendTweener {
public:
    static constexpr float BlendDuration = 0.1f;

    BlendTweener(Borrowed<Object> owner, AnimationState& state, int mixinTrack);
    ~BlendTweener() { Dispose(); }
    BlendTweener(const BlendTweener&) = delete;
    BlendTweener& operator=(const BlendTweener&) = delete;

    /// Kills a running tween where it stands and tweens on from the present alpha.
    void SetBlend(float factor);
    void Dispose() { _tween.Kill(); }

private:
    Object* _owner;
    AnimationState* _state;
    int _mixinTrack;
    Tween _tween;
};

}
