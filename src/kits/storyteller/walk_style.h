/*
 * Holds the data of a gait and blends it for a walking direction. `Gait::GetStyleBlend` passes its
 * templates to the directional search, which returns pointers to two of them and a weight;
 * `WalkStyle` wraps that result and answers for speed, step lengths, clips and curves. The blend
 * copies no template, so the gait's list must outlive the styles made from it and stay unchanged
 * meanwhile. Separately, a base class keeps together a code-built animation, the track entry that
 * plays it and its strength.
 */
#pragma once

#include "kits/storyteller/animation_blend.h"
#include "runtime/serialization.h"

#include <functional>

namespace Pelagrin::Game::Components::Character {

ENUM(WalkAnimationType, Start = 0, Loop = 1, End = 2, Interrupt = 3);

/// A value with the strength with which it applies; weight 0 is a blank.
template <class T>
struct Weighted {
    float m_weight = 0;
    T m_value{};
    FIELDS(m_weight, m_value);

    Weighted() = default;
    Weighted(T value, float weight) : m_weight(weight), m_value(value) {}
    Weighted(T value) : Weighted(value, 1) {}
    // An empty optional becomes a default value of weight 0, not a value of weight 1.
    Weighted(const std::optional<T>& value) : Weighted(value.value_or(T{}), value ? 1.0f : 0.0f) {}

    float Weight() const { return m_weight; }
    const T& Value() const { return m_value; }
    Weighted Scale(float factor) const { return {m_value, m_weight * factor}; }
    bool operator==(const Weighted&) const = default;
};

/// One walking direction of a gait: its animations, speed and stride distances.
struct WalkTemplate {
    // Its angle is what the search compares, and its length scales the step: (2, 0) at velocity 1
    // steps 2.
    Vec2 m_direction{1, 0};
    float m_velocity = 1;
    std::string m_startAnimation;
    std::string m_strideAnimation;
    std::string m_stopAnimation;
    std::optional<Curve> m_startMotionCurve;
    std::optional<Curve> m_endMotionCurve;
    float m_startRootMotion = 0;
    float m_endRootMotion = 0;
    bool m_flipX = false;
    FIELDS(m_direction, m_velocity, m_startAnimation, m_strideAnimation, m_stopAnimation, m_startMotionCurve,
           m_endMotionCurve, m_startRootMotion, m_endRootMotion, m_flipX);

    Vec2 Direction() const { return m_direction; }
    Vec2 Step() const { return m_direction * m_velocity; }
    Vec2 StartStep() const { return m_direction * m_startRootMotion; }
    Vec2 EndStep() const { return m_direction * m_endRootMotion; }
    /// The stop animation also serves an interruption.
    const std::string& GetAnimation(WalkAnimationType type) const;
};

template <class T>
struct TemplateBlend {
    const T* Main = nullptr;
    const T* Mixin = nullptr;
    /// The weight of `Mixin`; 0 is all `Main`.
    float MixinBlend = 0;

    // Exactly 0.5 still goes to `Main`.
    const T* GetGreater() const { return MixinBlend > 0.5f ? Mixin : Main; }
    // Leaves the weight out: two blends of the same pair are equal even when they mix it
    // differently, and `WalkStyle` compares the same way.
    bool operator==(const TemplateBlend& other) const { return Main == other.Main && Mixin == other.Mixin; }
};

namespace BlendSearch {

/// The nearest template turning counter-clockwise from the input (main) and the nearest turning clockwise (mix-in).
template <class T, class Direction>
TemplateBlend<T> Find2DSimpleDirectional(const std::vector<T>& templates, Vec2 input, Direction directionOf);

float UnsignedAngle(Vec2 from, Vec2 to);
float Wrap360(float degrees);

}

struct Gait;

/// A walk blended for one direction from two templates.
class WalkStyle {
public:
    explicit WalkStyle(TemplateBlend<WalkTemplate> blend);

    // These three are worked out in the constructor and stay 0 when a template is missing.
    float Velocity = 0;
    float StartStep = 0;
    float EndStep = 0;

    bool FlipX() const;
    float MixinBlend() const { return _blend.MixinBlend; }
    const TemplateBlend<WalkTemplate>& Blend() const { return _blend; }

    bool HasAnimationBlend(WalkAnimationType type) const;
    AnimationRef GetMainAnimation(const SkeletonData& skeleton, WalkAnimationType type) const;
    AnimationRef GetMixinAnimation(const SkeletonData& skeleton, WalkAnimationType type) const;
    AnimationBlend GetAnimationBlend(const std::shared_ptr<const SkeletonData>& skeleton, WalkAnimationType type) const;
    std::shared_ptr<CurveBlend> GetStartMotionCurve() const;
    std::shared_ptr<CurveBlend> GetEndMotionCurve() const;

    bool operator==(const WalkStyle& other) const { return _blend == other._blend; }

private:
    TemplateBlend<WalkTemplate> _blend;
};

struct Gait {
    std::string m_name = "New Gait";
    std::string m_tag;
    std::vector<WalkTemplate> m_templates;
    FIELDS(m_name, m_tag, m_templates);

    WalkStyle GetStyleBlend(Vec2 inputDirection) const;
};

/// Finds an animation of the skeleton by name and shares the skeleton's ownership; none for a blank name.
AnimationRef FindAnimation(const std::shared_ptr<const SkeletonData>& skeleton, std::string_view name);

/// An animation built in code, played on a track at a strength. Subclasses fill and rewrite its channels.
class ProceduralAnimationBase {
public:
    explicit ProceduralAnimationBase(size_t capacity);
    virtual ~ProceduralAnimationBase();

    const std::shared_ptr<SkeletalAnimation>& Animation() const { return _animation; }
    const Ref<TrackEntry>& Entry() const { return _entry; }
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha);

    void PlayOnSkeleton(AnimationState& state, int trackIndex);
    void DetachEntry();

private:
    std::shared_ptr<SkeletalAnimation> _animation;
    Ref<TrackEntry> _entry;
    Subscription _disposal;
    // Kept while nothing plays, and given to the next entry.
    float m_alpha = 1;
};

// With templates at 0 and 90 degrees and an input at 30, the first gives ccw 330 and cw 30, the
// second ccw 60 and cw 300. The second becomes main at 60 and the first mix-in at 30, so the
// mix-in weighs 60 / (60 + 30) = 0.67, the larger share because it is nearer.
template <class T, class Direction>
TemplateBlend<T> BlendSearch::Find2DSimpleDirectional(const std::vector<T>& templates, Vec2 input,
                                                      Direction directionOf) {
    const T* main = nullptr;
    const T* mixin = nullptr;
    float mainAngle = std::numeric_limits<float>::infinity();
    float mixinAngle = std::numeric_limits<float>::infinity();
    for (const T& candidate : templates) {
        const Vec2 d = std::invoke(directionOf, candidate);
        const float a = UnsignedAngle(d, input);
        // The sign of the cross product tells the side: `s` is positive when the input lies
        // counter-clockwise of the candidate.
        const float s = d.x * input.y - d.y * input.x >= 0 ? a : -a;
        const float ccw = Wrap360(-s);
        const float cw = Wrap360(s);
        // Strict comparison, so the earliest of equal templates wins. A zero input is at angle 0
        // from all of them and picks the first for both.
        if (ccw < mainAngle) {
            main = &candidate;
            mainAngle = ccw;
        }
        if (cw < mixinAngle) {
            mixin = &candidate;
            mixinAngle = cw;
        }
    }
    float weight = 0;
    // An exact hit, or an empty list with both angles infinite, has equal ends and keeps weight 0;
    // dividing would give NaN.
    if (!(main == mixin && mainAngle == mixinAngle) && mainAngle + mixinAngle > 0)
        weight = std::clamp(mainAngle / (mainAngle + mixinAngle), 0.0f, 1.0f);
    return {main, mixin, weight};
}

}
