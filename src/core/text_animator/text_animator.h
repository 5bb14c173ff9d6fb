#pragma once

#include "engine/text/text.h"
#include "engine/tween/curve.h"

namespace Pelagrin::Core::TextAnimator {

using Corners = std::array<Vec3, 4>;

/// Scales, moves and turns a character about its own centre, by curves of its progress.
class TextTransformModifier final : public Component {
public:
    void Modify(Corners& corners, float progress) const;

private:
    bool _animateScale = false;
    bool _animatePosition = false;
    bool _animateRotation = false;
    /// The axes that are scaled.
    bool _applyOnX = true;
    bool _applyOnY = true;
    bool _applyOnZ = false;
    Vec3 _positionMultiplier;
    Vec3 _rotationMultiplier;
    Curve _scaleCurve;
    Curve _positionCurve;
    Curve _rotationCurve;

    FIELDS(_animateScale, _animatePosition, _animateRotation, _applyOnX, _applyOnY, _applyOnZ, _positionMultiplier,
           _rotationMultiplier, _scaleCurve, _positionCurve, _rotationCurve);
};

/// Lays a character on a curved baseline, which rises with its progress.
class TextWarpModifier final : public Component {
public:
    void Modify(Corners& corners, float progress, const TextLayout& layout) const;

private:
    float _curveMultiplier = 1;
    /// From the left edge of the text, 0, to its right edge, 1.
    Curve _warpCurve;
    Curve _intensityCurve;

    FIELDS(_curveMultiplier, _warpCurve, _intensityCurve);
};

/// Brings a text in character by character, each time it is enabled.
class TextAnimatorController final : public Component {
public:
    /// Jumps to a share of the whole animation.
    void SetProgress(float targetProgress);
    float Progress() const { return _progress; }

private:
    void WhenEnabled() override;
    void LateUpdate() override;

    float TotalTime() const;
    void CheckProgress();
    void ApplyModifiers();

    /// Between the starts of two characters.
    float _delay = 0.05f;
    float _startDelay = 0;
    /// Of one character.
    float _animationDuration = 0.4f;
    bool _loop = false;
    Handle<Text> _text;
    Handle<TextWarpModifier> _warp;
    Handle<TextTransformModifier> _transformModifier;

    float _progress = 0;
    float _waitLeft = 0;
    bool _isPlaying = false;

    FIELDS(_delay, _startDelay, _animationDuration, _loop, _text, _warp, _transformModifier);
};

}
