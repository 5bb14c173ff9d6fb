#include "game/features/story/pages/skip_effect.h"

#include "engine/input/hit_test.h"
#include "engine/input/input.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <cmath>

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(PassThroughButton);
REGISTER_TYPE(SkipEffectView);
REGISTER_TYPE(SkipOverlay, OPERATION(RevealButton));

void PassThroughButton::Update() {
    if (!Interactable || !Input::WasPointerPressed())
        return;
    if (!RectContainsScreenPoint(GetNode(), Input::PointerPosition()))
        return;
    Clicked.Invoke();
    ButtonClicked.Invoke();
}

void SkipEffectView::WhenCreated() {
    _alpha = 0;
    _noiseFadeSpeed = 0;
    _blend = 1;
    ApplyBlend();
}

void SkipEffectView::ApplyBlend() {
    if (_lutImage) {
        Color color = _lutColor;
        color.A = (1 - _blend) * _lutColor.A;
        _lutImage->Color = color;
    }
    if (_effectImage) {
        _effectImage->Color.A = _alpha;
    }
}

void SkipEffectView::Update() {
    // The streaks drift while they show; their speed fades in with them.
    if (!_effectImage)
        return;
    _noiseOffset = std::fmod(_noiseOffset + FrameTime::Delta(TimeKind::Real) * 900 * _noiseFadeSpeed, 240.0f);
    const Vec3 position = _effectImage->GetNode().LocalPosition();
    _effectImage->GetNode().SetLocalPosition(Vec3(position.x, -_noiseOffset, position.z));
}

Task<> SkipEffectView::Show() {
    const float startBlend = _blend, startAlpha = _alpha, startNoise = _noiseFadeSpeed;
    for (float elapsed = 0; elapsed < FADE_IN_DURATION && !_isDisposing;) {
        co_await NextFrame(DestroyToken());
        elapsed += FrameTime::Delta(TimeKind::Real);
        const float t = std::min(elapsed / FADE_IN_DURATION, 1.0f);
        _blend = startBlend + (0.4f - startBlend) * t;
        _alpha = startAlpha + (_alfaFadeInValue - startAlpha) * t;
        _noiseFadeSpeed = startNoise + (_noiseFadeInValue - startNoise) * t;
        ApplyBlend();
    }
}

void SkipEffectView::Dispose() {
    if (_isDisposing || _disposed)
        return;
    _isDisposing = true;
    FadeOut();
}

Task<> SkipEffectView::FadeOut() {
    const float startBlend = _blend, startAlpha = _alpha, startNoise = _noiseFadeSpeed;
    for (float elapsed = 0; elapsed < FADE_OUT_DURATION;) {
        co_await NextFrame(DestroyToken());
        elapsed += FrameTime::Delta(TimeKind::Real);
        const float t = std::min(elapsed / FADE_OUT_DURATION, 1.0f);
        _blend = startBlend + (1 - startBlend) * t;
        _alpha = startAlpha * (1 - t);
        _noiseFadeSpeed = startNoise + (1 - startNoise) * t;
        ApplyBlend();
    }
    _isDisposing = false;
    _disposed = true;
    GetNode().Destroy();
}

void SkipOverlay::WhenEnabled() {
    if (m_area)
        _areaTap = m_area->Clicked.Subscribe(this, &SkipOverlay::RevealButton);
    if (m_button)
        _buttonTap = m_button->OnClick.Subscribe(this, &SkipOverlay::Pressed);
}

void SkipOverlay::WhenDisabled() {
    _areaTap.Dispose();
    _buttonTap.Dispose();
}

void SkipOverlay::RevealButton() {
    _visibleFrom = FrameTime::Now(TimeKind::Real);
    _visibleUntil = _visibleFrom + m_timeToTap;
}

void SkipOverlay::Pressed() {
    _visibleUntil = FrameTime::Now(TimeKind::Real);
    if (!_wasClicked)
        SkipRequested.Invoke();
    _wasClicked = true;
}

void SkipOverlay::Update() {
    const double now = FrameTime::Now(TimeKind::Real);
    const bool visible = !_wasClicked && _visibleFrom <= now && now <= _visibleUntil;
    if (_text)
        _text->SetActive(visible);
    if (m_button) {
        m_button->Interactable = visible;
        m_button->GetNode().SetActive(visible);
    }
}

}
