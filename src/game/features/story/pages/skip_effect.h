#pragma once

#include "engine/render/color_grading.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pelagrin::Game::Features::Story {

/// The look of the story while rewind runs.
class ISkipEffectView : public virtual Object {
public:
    /// Ends when it has faded in.
    virtual Task<> Show() = 0;
    /// Fades out and goes; returns at once.
    virtual void Dispose() = 0;
};

/// Notices a tap inside its rectangle without taking it, so that it still reaches what lies under.
class PassThroughButton final : public Component {
public:
    Event<> Clicked;
    Event<> ButtonClicked;
    bool Interactable = true;

private:
    void Update() override;

    FIELDS(ButtonClicked, Interactable);
};

/// While rewind runs: grades the main camera's picture through the rewind's colour lookup and fades in streaks that
/// run down it.
class SkipEffectView final : public Component, public ISkipEffectView {
public:
    static constexpr float FADE_IN_DURATION = 0.25f;
    static constexpr float FADE_OUT_DURATION = 0.25f;
    /// The lookup's blend once faded in: how much of the picture's own colour stays.
    static constexpr float GRADED_BLEND = 0.4f;

    Task<> Show() override;
    void Dispose() override;
    /// 1 leaves the picture as it is; also when no grading runs.
    float Blend() const;

private:
    void WhenCreated() override;
    void WhenDestroyed() override;
    void Update() override;
    Task<> FadeOut();
    void ApplyFade();
    void RemoveGrading();

    /// The name of the baked colour lookup.
    std::string _lutTexture;
    /// Streaks that drift down the screen: its alpha is "_Alpha", the speed of their drift "_NoiseFadeSpeed".
    Handle<Image> _effectImage;
    /// The sign of fast play in the corner, which fades in and out with the streaks.
    Handle<Image> _badge;
    float _badgeAlpha = 1;
    /// On the camera that was the main one when it showed.
    Handle<ColorGrading> _amplifier;
    float _alfaFadeInValue = 0.5f;
    float _noiseFadeInValue = 1;
    float _alpha = 0;
    float _noiseFadeSpeed = 0;
    float _noiseOffset = 0;
    bool _isDisposing = false;
    bool _disposed = false;

    FIELDS(_lutTexture, _effectImage, _badge, _alfaFadeInValue, _noiseFadeInValue);
};

/// Nobody asks for it: a tap in its area shows a skip button for a few seconds, and the first press requests a skip.
class ISkipInput : public virtual Object {
public:
    virtual void Dispose() = 0;
};

class SkipOverlay final : public Component, public ISkipInput {
public:
    Event<> SkipRequested;

    void RevealButton();
    void Dispose() override { GetNode().Destroy(); }

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;
    void Pressed();

    Handle<PassThroughButton> m_area;
    Handle<Node> _text;
    Handle<Button> m_button;
    float m_timeToTap = 3;
    double _visibleFrom = 0;
    double _visibleUntil = 0;
    bool _wasClicked = false;
    Subscription _areaTap;
    Subscription _buttonTap;

    FIELDS(m_area, _text, m_button, m_timeToTap);
};

}
