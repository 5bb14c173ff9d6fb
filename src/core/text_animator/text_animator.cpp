/*
 * Animates a text by moving the corners of its characters after layout. Once the start delay is
 * over, each LateUpdate advances the shared progress, rebuilds the layout and passes the visible
 * characters through the transform and then the warp. Neither modifier changes its own state, so
 * the shape follows from the progress and the layout alone. Characters start one after another, a
 * fixed delay apart.
 */
#include "core/text_animator/text_animator.h"

#include <glm/gtc/quaternion.hpp>

namespace Pelagrin::Core::TextAnimator {

REGISTER_TYPE(TextTransformModifier);
REGISTER_TYPE(TextWarpModifier);
REGISTER_TYPE(TextAnimatorController, OPERATION(SetProgress));

namespace {

/// The same order of turns as a node's.
glm::quat RotationOf(Vec3 degrees) {
    const Vec3 angles = degrees * DegreesToRadians;
    // The rightmost turn acts first: z, then x, then y.
    return glm::angleAxis(angles.y, Vec3(0, 1, 0)) * glm::angleAxis(angles.x, Vec3(1, 0, 0)) *
           glm::angleAxis(angles.z, Vec3(0, 0, 1));
}

}

void TextTransformModifier::Modify(Corners& corners, float progress) const {
    const Vec3 centre = (corners[0] + corners[2]) / 2.0f;
    const float factor = _animateScale ? _scaleCurve.Evaluate(progress) : 1;
    const Vec3 scale{_applyOnX ? factor : 1, _applyOnY ? factor : 1, _applyOnZ ? factor : 1};
    const Vec3 offset = _positionMultiplier * (_animatePosition ? _positionCurve.Evaluate(progress) : 0);
    const glm::quat turn = RotationOf(_rotationMultiplier * (_animateRotation ? _rotationCurve.Evaluate(progress) : 0));
    // Scaled and turned about the centre, then moved, so the offset is neither scaled nor turned.
    for (Vec3& corner : corners)
        corner = centre + offset + turn * ((corner - centre) * scale);
}

void TextWarpModifier::Modify(Corners& corners, float progress, const TextLayout& layout) const {
    constexpr float step = 0.001f;
    const Rect& bounds = layout.Bounds;
    const Vec3 foot{(corners[0].x + corners[2].x) / 2, layout.Characters.front().Origin.y, 0};
    const float place = (foot.x - bounds.X) / bounds.Width;
    const float height = _curveMultiplier * _intensityCurve.Evaluate(progress);
    const float lift = _warpCurve.Evaluate(place) * height;
    // The tilt follows the baseline: with height 10, width 200 and a curve going from 0.5 to
    // 0.502, the rise is 0.02 over 0.2, about 0.1 radians.
    const float slope = std::atan2(_warpCurve.Evaluate(place + step) * height - lift, step * bounds.Width);
    const glm::quat turn = glm::angleAxis(slope, Vec3(0, 0, 1));
    for (Vec3& corner : corners)
        corner = foot + Vec3(0, lift, 0) + turn * (corner - foot);
}

void TextAnimatorController::WhenEnabled() {
    _text->SetAlpha(0);
    _waitLeft = _startDelay;
    _progress = 0;
    _isPlaying = true;
}

void TextAnimatorController::SetProgress(float targetProgress) {
    _progress = targetProgress;
    ApplyModifiers();
}

void TextAnimatorController::LateUpdate() {
    // Below 0 means the wait is over, so the text is made visible just once for each enabling.
    if (_waitLeft >= 0) {
        _waitLeft -= FrameTime::Delta();
        if (_waitLeft >= 0)
            return;
        _text->SetAlpha(1);
    }
    if (_isPlaying)
        CheckProgress();
    // Also at rest, because a new text or size lays the characters out straight again.
    ApplyModifiers();
}

float TextAnimatorController::TotalTime() const {
    const auto visible = std::ranges::count_if(_text->Layout().Characters, &PlacedCharacter::IsVisible);
    return _animationDuration + _delay * static_cast<float>(visible);
}

void TextAnimatorController::CheckProgress() {
    _progress += FrameTime::Delta() / TotalTime();
    if (_progress >= 1) {
        _progress = _loop ? 0 : 1;
        _isPlaying = _loop;
    }
}

void TextAnimatorController::ApplyModifiers() {
    float sinceStart = _progress * TotalTime();
    TextLayout& layout = _text->RebuildLayout();
    for (PlacedCharacter& character : layout.Characters) {
        // Skipped before the delay is taken off, as TotalTime counts only visible characters too.
        if (!character.IsVisible())
            continue;
        // With 10 characters, delay 0.05 and duration 0.4, the whole takes 0.9. Halfway, the first
        // has had 0.45 and gets 1.125, the third 0.35 and gets 0.875; values above 1 are passed on
        // as they are.
        const float progress = sinceStart > 0 ? sinceStart / _animationDuration : 0;
        if (_transformModifier)
            _transformModifier->Modify(character.Corners, progress);
        // After the transform, so a character moved sideways is lifted where it now stands.
        if (_warp)
            _warp->Modify(character.Corners, progress, layout);
        sinceStart -= _delay;
    }
}

}
