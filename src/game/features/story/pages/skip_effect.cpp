/*
 * Fades a graded look with drifting streaks in and out over the story, and runs a separate skip
 * button that a tap reveals. The look keeps its alpha and drift speed in members: Show and FadeOut
 * move them frame by frame from wherever they stand, ApplyFade puts the alpha on the images, and
 * Update turns the speed into movement. Dispose sets _isDisposing, which ends a running Show, and
 * starts FadeOut, which destroys the node. The skip button goes from tap to RevealButton, to a
 * time window that Update polls, to Pressed.
 */
#include "game/features/story/pages/skip_effect.h"

#include "engine/input/hit_test.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "runtime/diagnostics.h"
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
    if (const Handle<Canvas> canvas = GetComponent<Canvas>())
        canvas->WorldCamera = Camera::Main();
    // Read before the ApplyFade below, which overwrites the badge's alpha; this is the value the
    // badge later fades back to.
    if (_badge)
        _badgeAlpha = _badge->Color.A;
    _alpha = 0;
    _noiseFadeSpeed = 0;
    ApplyFade();
}

void SkipEffectView::WhenDestroyed() {
    // Gone with its scene before it faded out: the camera must not stay graded.
    RemoveGrading();
}

float SkipEffectView::Blend() const {
    return _amplifier ? _amplifier->Blend : 1;
}

void SkipEffectView::RemoveGrading() {
    if (_amplifier)
        _amplifier->RemoveFromNode();
    _amplifier = nullptr;
}

void SkipEffectView::ApplyFade() {
    if (_effectImage)
        _effectImage->Color.A = _alpha;
    // Scales the badge by how far the streaks have come: with _alfaFadeInValue at 0.5, an _alpha
    // of 0.25 gives half of the badge's own alpha. A fade-in value of 0 would divide by zero, so
    // the badge then keeps its full alpha.
    if (_badge)
        _badge->Color.A = _alfaFadeInValue > 0 ? _badgeAlpha * std::min(_alpha / _alfaFadeInValue, 1.0f) : _badgeAlpha;
}

void SkipEffectView::Update() {
    // The streaks drift while they show; their speed fades in with them.
    if (!_effectImage)
        return;
    // At a _noiseFadeSpeed of 1 the offset grows by 900 a second and wraps at 240, about every
    // 0.27 seconds.
    _noiseOffset = std::fmod(_noiseOffset + FrameTime::Delta(TimeKind::Real) * 900 * _noiseFadeSpeed, 240.0f);
    // From one period above the top down to it, so the streaks always reach the top of the screen.
    Node& lines = _effectImage->GetNode();
    lines.SetAnchoredPosition(Vec2(lines.AnchoredPosition().x, 240 - _noiseOffset));
}

Task<> SkipEffectView::Show() {
    const Handle<Camera> camera = Camera::Main();
    if (!camera || _isDisposing || _disposed)
        co_return;
    // A second Show keeps the grading it finds. A lookup that fails to load is logged, and the
    // streaks fade in without grading.
    if (!_amplifier) {
        std::shared_ptr<const ColorLookup> lookup;
        try {
            lookup = ColorLookup::Load(_lutTexture);
        } catch (const std::exception& error) {
            Diagnostics::Error(error.what());
        }
        if (lookup) {
            _amplifier = camera->GetNode().AddComponent<ColorGrading>();
            _amplifier->Lookup = std::move(lookup);
            _amplifier->Blend = 1;
        }
    }
    // The fades run on the unscaled clock: rewind itself raises the time scale.
    const float startBlend = Blend(), startAlpha = _alpha, startNoise = _noiseFadeSpeed;
    // Ends early once Dispose has been called, so that two fades don't go on pulling at the same
    // values. Halfway in, with the default fields and a fresh start, the blend is 0.7 and _alpha
    // is 0.25.
    for (float elapsed = 0; elapsed < FADE_IN_DURATION && !_isDisposing;) {
        co_await NextFrame(DestroyToken());
        elapsed += FrameTime::Delta(TimeKind::Real);
        const float t = std::min(elapsed / FADE_IN_DURATION, 1.0f);
        if (_amplifier)
            _amplifier->Blend = startBlend + (GRADED_BLEND - startBlend) * t;
        _alpha = startAlpha + (_alfaFadeInValue - startAlpha) * t;
        _noiseFadeSpeed = startNoise + (_noiseFadeInValue - startNoise) * t;
        ApplyFade();
    }
}

void SkipEffectView::Dispose() {
    if (_isDisposing || _disposed)
        return;
    _isDisposing = true;
    FadeOut();
}

Task<> SkipEffectView::FadeOut() {
    // Without a main camera there is no fade: the node goes at once, and WhenDestroyed removes the
    // grading.
    if (Camera::Main()) {
        const float startBlend = Blend(), startAlpha = _alpha, startNoise = _noiseFadeSpeed;
        for (float elapsed = 0; elapsed < FADE_OUT_DURATION;) {
            co_await NextFrame(DestroyToken());
            elapsed += FrameTime::Delta(TimeKind::Real);
            const float t = std::min(elapsed / FADE_OUT_DURATION, 1.0f);
            if (_amplifier)
                _amplifier->Blend = startBlend + (1 - startBlend) * t;
            _alpha = startAlpha * (1 - t);
            _noiseFadeSpeed = startNoise + (1 - startNoise) * t;
            ApplyFade();
        }
        RemoveGrading();
        if (_effectImage)
            _effectImage->GetNode().Destroy();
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
    // The request goes out once. _wasClicked also keeps Update from showing the button again,
    // whatever later taps do to the window.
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
