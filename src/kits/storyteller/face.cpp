/*
 * Animates a character's eyes and eyelids from facial expressions whose channels each have a value
 * and a weight. The animator passes a target to the smoother, advances it on each update and gives
 * the result to the display, which turns weights into track alphas and values into looks and
 * eyelid positions. A weight of 0 marks a channel that has no say, and the blending helpers treat
 * its value as a blank to be filled. Nothing reaches the skeleton's tracks from a new target until
 * the next update.
 */
#include "kits/storyteller/face.h"

#include "core/logging/log.h"
#include "runtime/strings.h"
#include "runtime/utf8.h"

#include <cmath>
#include <stdexcept>

namespace Pelagrin::Game::Components::Character {
namespace {

template <class T>
Weighted<T> Fill(const Weighted<T>& hole, const Weighted<T>& filler) {
    // The blank borrows the filler's value but keeps weight 0: a hole filled from 0.9 at weight 1
    // becomes 0.9 at weight 0. It still has no effect, yet a later fade starts from a sensible
    // value.
    return hole.m_weight == 0 ? Weighted<T>(filler.m_value, 0) : hole;
}

template <class T>
Weighted<T> AddWeighted(const Weighted<T>& a, const Weighted<T>& b) {
    // The sum is not divided by the total weight, so it is an average when the weights add up to
    // 1: 2 at 0.25 plus 4 at 0.75 gives 3.5 at 1.
    return {a.m_value * a.m_weight + b.m_value * b.m_weight, a.m_weight + b.m_weight};
}

template <class T>
Weighted<T> LerpWeighted(const Weighted<T>& a, const Weighted<T>& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The weight is blended in every case, the value just when both sides have one. Going from
    // weight 0 to 0.8 at weight 1 with t = 0.25 gives 0.8 at 0.25, so the channel fades in at its
    // place instead of sliding there from a meaningless value. Two blanks give a zero value.
    const float weight = a.m_weight + (b.m_weight - a.m_weight) * t;
    T value{};
    if (a.m_weight != 0 && b.m_weight != 0)
        value = a.m_value + (b.m_value - a.m_value) * t;
    else if (a.m_weight != 0)
        value = a.m_value;
    else if (b.m_weight != 0)
        value = b.m_value;
    return {value, weight};
}

template <class T>
void Damp(Weighted<T>& current, const Weighted<T>& target, DampState& state, float time, float dt) {
    constexpr float unlimited = std::numeric_limits<float>::infinity();
    // The state keeps a two-dimensional velocity for both kinds of value; a float channel uses its
    // x alone. The weight is damped apart from the value, with a velocity of its own.
    if constexpr (std::is_same_v<T, float>) {
        float velocity = state.ValueVelocity.x;
        current.m_value = MathWeighted::SmoothDamp(current.m_value, target.m_value, velocity, time, unlimited, dt);
        state.ValueVelocity.x = velocity;
    } else {
        current.m_value =
            MathWeighted::SmoothDamp(current.m_value, target.m_value, state.ValueVelocity, time, unlimited, dt);
    }
    current.m_weight =
        MathWeighted::SmoothDamp(current.m_weight, target.m_weight, state.WeightVelocity, time, unlimited, dt);
}

bool IsLowerEyelid(const std::string& bone) {
    // The lower eyelids' bones carry the Russian word for "lower", as the rigs of this game are named.
    return Utf8::ToLower(bone).find("низ") != std::string::npos;
}

}

FacialExpression FacialExpression::operator*(float factor) const {
    return {upperEyelidsElevation.Scale(factor), lowerEyelidsElevation.Scale(factor), m_eyesFocus.Scale(factor)};
}

FacialExpression FacialExpression::operator+(const FacialExpression& other) const {
    return {MathWeighted::Add(upperEyelidsElevation, other.upperEyelidsElevation),
            MathWeighted::Add(lowerEyelidsElevation, other.lowerEyelidsElevation),
            MathWeighted::Add(m_eyesFocus, other.m_eyesFocus)};
}

FacialExpression FacialExpression::Lerp(const FacialExpression& a, const FacialExpression& b, float t) {
    return {MathWeighted::Lerp(a.upperEyelidsElevation, b.upperEyelidsElevation, t),
            MathWeighted::Lerp(a.lowerEyelidsElevation, b.lowerEyelidsElevation, t),
            MathWeighted::Lerp(a.m_eyesFocus, b.m_eyesFocus, t)};
}

FacialExpression FacialExpression::FillBlanks(const FacialExpression& holes, const FacialExpression& filler) {
    return {Fill(holes.upperEyelidsElevation, filler.upperEyelidsElevation),
            Fill(holes.lowerEyelidsElevation, filler.lowerEyelidsElevation),
            Fill(holes.m_eyesFocus, filler.m_eyesFocus)};
}

Weighted<float> MathWeighted::Add(const Weighted<float>& a, const Weighted<float>& b) {
    return AddWeighted(a, b);
}
Weighted<Vec2> MathWeighted::Add(const Weighted<Vec2>& a, const Weighted<Vec2>& b) {
    return AddWeighted(a, b);
}
Weighted<float> MathWeighted::Lerp(const Weighted<float>& a, const Weighted<float>& b, float t) {
    return LerpWeighted(a, b, t);
}
Weighted<Vec2> MathWeighted::Lerp(const Weighted<Vec2>& a, const Weighted<Vec2>& b, float t) {
    return LerpWeighted(a, b, t);
}

// Moves like a critically damped spring, with the velocity carried from call to call by the
// caller. From 0 to 1 at rest, with smoothTime 1 and dt 0.5: omega is 2, x is 1, k about 0.368,
// and the result about 0.263 with a velocity of about 0.737.
float MathWeighted::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float dt) {
    // The lower bound keeps the next line from dividing by zero when no smoothing is asked for.
    const float time = std::max(0.0001f, smoothTime);
    const float omega = 2 / time;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any x from 0 up, so a long frame does not
    // make the motion blow up.
    const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float limit = maxSpeed * time;
    // The distance is capped to hold the speed limit; goal then lies short of the target. With an
    // infinite maxSpeed nothing is capped and goal is the target.
    const float change = std::clamp(current - target, -limit, limit);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float result = goal + (change + temp) * k;
    // True when the step went past the target from either side: from 0 towards 1, a result of 1.02
    // becomes 1. Clearing the velocity stops it from swinging on in the next call.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

Vec2 MathWeighted::SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float dt) {
    const float time = std::max(0.0001f, smoothTime);
    const float omega = 2 / time;
    const float x = omega * dt;
    const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec2 change = current - target;
    const float limit = maxSpeed * time;
    // The limit applies to the length, not to x and y apart, so the direction of travel is kept.
    // For a limit of 0 or more, normalize never meets a zero vector here.
    if (glm::length(change) > limit)
        change = glm::normalize(change) * limit;
    const Vec2 goal = current - change;
    const Vec2 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    Vec2 result = goal + (change + temp) * k;
    // A positive dot product means that the result lies beyond the target in the direction of
    // travel, the counterpart of the sign test for floats.
    if (glm::dot(target - current, result - target) > 0) {
        result = target;
        velocity = {0, 0};
    }
    return result;
}

void SmoothExpression::SetTarget(const FacialExpression& expression) {
    // The order matters: blanks in the new target take the old current values, then blanks in the
    // current state take the target's. A channel at 0.3 with weight 0 and a target of 0.9 at
    // weight 1 starts from 0.9 at weight 0, so its weight alone moves. A channel that loses its
    // weight likewise fades out in place.
    _target = FacialExpression::FillBlanks(expression, _current);
    _current = FacialExpression::FillBlanks(_current, _target);
}

void SmoothExpression::SetCurrent(const FacialExpression& expression) {
    _current = FacialExpression::FillBlanks(expression, _target);
}

void SmoothExpression::Update(float dt) {
    // The timing fields go in as smoothing times, so larger numbers make the motion slower.
    Damp(_current.m_eyesFocus, _target.m_eyesFocus, _eyes, Timing.m_eyesSpeed, dt);
    Damp(_current.upperEyelidsElevation, _target.upperEyelidsElevation, _eyelids, Timing.m_eyelidsSpeed, dt);
    Damp(_current.lowerEyelidsElevation, _target.lowerEyelidsElevation, _eyelids, Timing.m_eyelidsSpeed, dt);
}

void SmoothExpression::FinishSmoothing() {
    // Leftover velocity would carry the values away from the target on the next update.
    _eyes = {};
    _eyelids = {};
    _current = _target;
}

ProceduralTranslationAnimation::ProceduralTranslationAnimation(std::shared_ptr<const SkeletonData> skeleton,
                                                               size_t capacity)
    : ProceduralAnimationBase(capacity * 2), _skeleton(std::move(skeleton)) {}

void ProceduralTranslationAnimation::AddBone(const std::string& bone) {
    const std::optional<size_t> index = _skeleton ? _skeleton->FindBone(bone) : std::nullopt;
    if (!index)
        return;
    SkeletalAnimation& animation = *Animation();
    // The index of the x channel is remembered before the two are added; SetTranslation finds y
    // right after it, so the pair must stay together and in this order.
    const size_t channel = animation.Channels.size();
    animation.Channels.push_back({PoseIndex(*index, BoneChannel::X), Curve({{0, 0}})});
    animation.Channels.push_back({PoseIndex(*index, BoneChannel::Y), Curve({{0, 0}})});
    if (!_timelines.emplace(bone, channel).second)
        Log::Story::Error("The eyelid bone \"{0}\" is listed twice", bone);
}

void ProceduralTranslationAnimation::SetTranslation(const std::string& bone, Vec2 position) {
    const auto found = _timelines.find(bone);
    // Bones that AddBone did not find in the skeleton are not in the map, so setting them does
    // nothing.
    if (found == _timelines.end())
        return;
    SkeletalAnimation& animation = *Animation();
    // A single key at time 0 replaces the old curve, so the bone's position does not depend on the
    // track's time.
    animation.Channels[found->second].Keys = Curve({{0, position.x}});
    animation.Channels[found->second + 1].Keys = Curve({{0, position.y}});
}

LookController::LookController(SkeletonAnimation& skeleton, int firstTrack)
    : _skeleton(&skeleton), _main(firstTrack), _mixin(firstTrack + 1), _center(firstTrack + 2) {}

void LookController::SetLook(Look look) {
    _look = std::move(look);
    Apply();
}

void LookController::SetAlpha(float alpha) {
    _alpha = alpha;
    Apply();
}

void LookController::Apply() {
    // SetAlpha may come before the first look; the alpha is then just stored and takes effect with
    // SetLook.
    if (!_look || !_look->Blend.Main || !_look->Blend.Mixin || _look->CenterAnimation.empty())
        return;
    // The main look gets the full alpha, and the mixin and center looks are weighted on the two
    // tracks after it. With an alpha of 0.8 and a CenterAlpha of 0.5, the center plays at 0.4.
    Play(_main, _look->Blend.Main->m_animation, _alpha);
    Play(_mixin, _look->Blend.Mixin->m_animation, _look->MixinAlpha() * _alpha);
    Play(_center, _look->CenterAnimation, _look->CenterAlpha * _alpha);
}

void LookController::Play(int track, const std::string& animation, float alpha) {
    if (IsBlank(animation) || !_skeleton->HasAnimation(animation))
        return;
    AnimationState& state = _skeleton->State();
    Ref<TrackEntry> entry = state.GetCurrent(track);
    // This runs on every update, so the animation is set just when it differs from the one
    // playing; otherwise it would start over each time. The zero mix duration leaves fading to the
    // alphas.
    if (!entry || entry->Name() != animation) {
        entry = state.SetAnimation(track, animation, true);
        entry->MixDuration = 0;
    }
    entry->Alpha = alpha;
}

// Keeps a pointer to the data, which must outlive the display. The looks use the first three
// tracks, the upper lids the fourth and the lower lids the fifth. Both lid animations have room
// for all eyelids, since the split is not yet known when they are made.
FaceDisplay::FaceDisplay(const CharacterData& data, SkeletonAnimation& skeleton, int firstTrack, int trackCount)
    : _data(&data), _looks(skeleton, firstTrack), _upper(data.Skeleton(), data.m_eyes.m_eyelids.size()),
      _lower(data.Skeleton(), data.m_eyes.m_eyelids.size()) {
    if (trackCount < MIN_TRACKS_COUNT)
        throw std::invalid_argument("Not enough tracks allocated for FaceDisplay (trackIndices)");
    for (const Eyelid& eyelid : data.m_eyes.m_eyelids) {
        const bool lower = IsLowerEyelid(eyelid.m_bone);
        // Runs parallel to m_eyelids and is read by the same index in UpdateAnimation, so the list
        // must not change while the display lives.
        _isLower.push_back(lower);
        (lower ? _lower : _upper).AddBone(eyelid.m_bone);
    }
    _upper.PlayOnSkeleton(skeleton.State(), firstTrack + 3);
    _lower.PlayOnSkeleton(skeleton.State(), firstTrack + 4);
}

void FaceDisplay::UpdateAnimation(const FacialExpression& expression, float) {
    _looks.SetAlpha(expression.m_eyesFocus.m_weight);
    _looks.SetLook(_data->m_eyes.FindLook(expression.m_eyesFocus.m_value));
    _upper.SetAlpha(expression.upperEyelidsElevation.m_weight);
    _lower.SetAlpha(expression.lowerEyelidsElevation.m_weight);
    const std::vector<Eyelid>& eyelids = _data->m_eyes.m_eyelids;
    for (size_t i = 0; i < eyelids.size(); ++i) {
        if (_isLower[i])
            _lower.SetTranslation(eyelids[i].m_bone, eyelids[i].GetPosition(expression.lowerEyelidsElevation.m_value));
        else
            _upper.SetTranslation(eyelids[i].m_bone, eyelids[i].GetPosition(expression.upperEyelidsElevation.m_value));
    }
}

FaceAnimator::FaceAnimator(const CharacterData& data, SkeletonAnimation& skeleton, int firstTrack, int trackCount,
                           SmoothExpressionTiming defaultTiming)
    : _display(data, skeleton, firstTrack, trackCount), _defaultTiming(defaultTiming) {
    _smooth.Timing = defaultTiming;
}

void FaceAnimator::SetTarget(const FacialExpression& expression, std::optional<SmoothExpressionTiming> timing) {
    _smooth.SetTarget(expression);
    // A timing given here lasts until the next target; a call without one returns to the default.
    _smooth.Timing = timing.value_or(_defaultTiming);
}

void FaceAnimator::Update(float dt) {
    // Smoothing goes first so that the display shows the state reached in this step, not the one
    // before.
    _smooth.Update(dt);
    _display.UpdateAnimation(_smooth.Current(), dt);
}

void FaceAnimator::FinishSmoothing() {
    _smooth.SetCurrent(_smooth.Target());
}

}
