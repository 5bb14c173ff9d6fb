#pragma once

#include "engine/scene/component.h"
#include "kits/camera_guy/frame.h"

namespace Pelagrin::Game::Components::Bubbles {

class SpeechView;

/// Beside a bubble's `SpeechView`: while the bubble has to slide in from the screen's side further than its tail can
/// follow along its edge, which hides the tail, the story camera pans toward its speaker by what the tail cannot
/// follow, until the bubble stands over them with its tail, and holds there while the bubble lasts. So every speaker
/// of a line is framed, at every shape, whatever the scene's own frames say, and the camera moves no more than that
/// away from those who listen.
class SpeakerFraming final : public Component {
public:
    /// Screen pixels that the bubble keeps from the side once the camera has come.
    float m_margin = 12;

    /// The story camera can pan: the main camera has a framer.
    static bool CanPan();

    FIELDS(m_margin);

private:
    void WhenCreated() override;
    void LateUpdate() override;

    Handle<SpeechView> _view;
    /// How far the camera is asked to pan, in world units along x.
    float _pan = 0;
};

/// On the story camera, made by the first bubble that asks: the camera's pan toward a speaker, an effect on its
/// framer that eases to what the bubbles ask in a frame, and back to nothing in a frame where none asks.
class SpeakerPan final : public Component, public Vantrel::CameraGuy::IEffectSource {
public:
    /// The pan of the main camera, made on it when none is there yet; none without a camera or a framer.
    static Handle<SpeakerPan> Of(bool make);

    void Ask(float pan);
    Vec2 Offset() const override { return {_offset, 0}; }
    float Zoom() const override { return 1; }
    float Rotation() const override { return 0; }

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    float _offset = 0;
    std::optional<float> _asked;
};

}
