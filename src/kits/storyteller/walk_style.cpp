/*
 * Turns a pair of walk templates and a weight into one walk, and plays animations built in code on
 * a track. A gait searches its templates for the pair on either side of the input direction; the
 * resulting style works out its speed and step lengths once, then looks up clips and curves on
 * demand with the same weight. A style lacking either template stays blank: zero lengths, an empty
 * animation blend and no curves.
 */
#include "kits/storyteller/walk_style.h"

#include <cmath>
#include <stdexcept>

namespace Pelagrin::Game::Components::Character {

const std::string& WalkTemplate::GetAnimation(WalkAnimationType type) const {
    switch (type) {
    case WalkAnimationType::Start:
        return m_startAnimation;
    case WalkAnimationType::Loop:
        return m_strideAnimation;
    case WalkAnimationType::End:
    case WalkAnimationType::Interrupt:
        return m_stopAnimation;
    }
    throw std::out_of_range("type");
}

float BlendSearch::UnsignedAngle(Vec2 from, Vec2 to) {
    const float lengths = glm::length(from) * glm::length(to);
    // A zero vector has no direction, so it counts as angle 0; this also keeps the division below
    // from dividing by zero.
    if (lengths < 1e-15f)
        return 0;
    // Rounding can push the cosine just past 1, where `acos` gives NaN, hence the clamp.
    return std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

float BlendSearch::Wrap360(float degrees) {
    // `floor` rounds down, so negative angles wrap too: -90 gives -90 + 360 = 270. A tiny negative
    // angle can round to 360 itself.
    return std::clamp(degrees - std::floor(degrees / 360) * 360, 0.0f, 360.0f);
}

namespace {

float LengthOfBlend(Vec2 main, Vec2 mixin, float t) {
    // The vectors are mixed before the length is taken, so differing directions shorten the
    // result: (1, 0) and (0, 1) at 0.5 give (0.5, 0.5), a length of about 0.71.
    return glm::length(main + (mixin - main) * t);
}

bool IsBlank(const std::string& name) {
    return std::ranges::all_of(name, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}

WalkStyle::WalkStyle(TemplateBlend<WalkTemplate> blend) : _blend(blend) {
    if (!_blend.Main || !_blend.Mixin)
        return;
    const float t = std::clamp(_blend.MixinBlend, 0.0f, 1.0f);
    Velocity = LengthOfBlend(_blend.Main->Step(), _blend.Mixin->Step(), t);
    StartStep = LengthOfBlend(_blend.Main->StartStep(), _blend.Mixin->StartStep(), t);
    EndStep = LengthOfBlend(_blend.Main->EndStep(), _blend.Mixin->EndStep(), t);
}

bool WalkStyle::FlipX() const {
    const WalkTemplate* greater = _blend.GetGreater();
    return greater && greater->m_flipX;
}

bool WalkStyle::HasAnimationBlend(WalkAnimationType type) const {
    return _blend.Main && _blend.Mixin && !_blend.Main->GetAnimation(type).empty() &&
           !_blend.Mixin->GetAnimation(type).empty();
}

AnimationRef FindAnimation(const std::shared_ptr<const SkeletonData>& skeleton, std::string_view name) {
    if (!skeleton || IsBlank(std::string(name)))
        return nullptr;
    const SkeletalAnimation* animation = skeleton->FindAnimation(name);
    return animation ? AnimationRef(skeleton, animation) : nullptr;
}

AnimationBlend WalkStyle::GetAnimationBlend(const std::shared_ptr<const SkeletonData>& skeleton,
                                            WalkAnimationType type) const {
    if (!_blend.Main || !_blend.Mixin)
        return AnimationBlend::EmptyBlend();
    return {FindAnimation(skeleton, _blend.Main->GetAnimation(type)),
            FindAnimation(skeleton, _blend.Mixin->GetAnimation(type)), _blend.MixinBlend};
}

std::shared_ptr<CurveBlend> WalkStyle::GetStartMotionCurve() const {
    if (!_blend.Main || !_blend.Mixin)
        return nullptr;
    return CurveBlend::Create(_blend.Main->m_startMotionCurve, _blend.Mixin->m_startMotionCurve, _blend.MixinBlend);
}

std::shared_ptr<CurveBlend> WalkStyle::GetEndMotionCurve() const {
    if (!_blend.Main || !_blend.Mixin)
        return nullptr;
    return CurveBlend::Create(_blend.Main->m_endMotionCurve, _blend.Mixin->m_endMotionCurve, _blend.MixinBlend);
}

WalkStyle Gait::GetStyleBlend(Vec2 inputDirection) const {
    return WalkStyle(BlendSearch::Find2DSimpleDirectional(m_templates, inputDirection,
                                                          [](const WalkTemplate& walk) { return walk.m_direction; }));
}

ProceduralAnimationBase::ProceduralAnimationBase(size_t capacity) : _animation(std::make_shared<SkeletalAnimation>()) {
    _animation->Name = "<procedural>";
    _animation->Channels.reserve(capacity);
}

ProceduralAnimationBase::~ProceduralAnimationBase() {
    // The callback holds a bare `this`, so it must be cut off before the object goes.
    _disposal.Dispose();
}

void ProceduralAnimationBase::SetAlpha(float alpha) {
    m_alpha = alpha;
    if (_entry)
        _entry->Alpha = alpha;
}

void ProceduralAnimationBase::PlayOnSkeleton(AnimationState& state, int trackIndex) {
    if (_entry)
        DetachEntry();
    _entry = state.SetAnimation(trackIndex, _animation, true);
    const TrackEntry* held = _entry.Get();
    _disposal = _entry->OnDisposed.Subscribe(Callback<>::Unowned([this, held] {
        // A late notice from an earlier entry must not detach the one that replaced it.
        if (_entry.Get() == held)
            DetachEntry();
    }));
    _entry->MixDuration = 0;
    _entry->Alpha = m_alpha;
}

void ProceduralAnimationBase::DetachEntry() {
    _disposal.Dispose();
    // Silences the entry, which may still sit on its track.
    if (_entry)
        _entry->Alpha = 0;
    _entry = nullptr;
}

}
