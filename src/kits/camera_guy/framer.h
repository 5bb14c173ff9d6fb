#pragma once

#include "engine/render/camera.h"
#include "kits/camera_guy/frame.h"

namespace Vantrel::CameraGuy {

/// On the story camera: composes its pose from weighted frame sources, newest first, and adds the effect sources on
/// top. It does so in every late update, after taking off the last frame's effect, so effects never pile up.
/// Sources are shared with it: a frame that stays after its clip stays whole even when its timeline has gone.
class Framer final : public Pelagrin::Component {
public:
    /// First drops every source that leaves when another frame comes, then puts this one on top. A source added
    /// twice is there twice.
    void AddFrame(Pelagrin::Ref<IFrameSource> source);
    /// Its first occurrence; nothing when it is not there.
    void RemoveFrame(const IFrameSource& source);
    void AddEffect(Pelagrin::Ref<IEffectSource> source);
    void RemoveEffect(const IEffectSource& source);

    /// Puts the camera back where it stood when the framer was made.
    void ResetCamera();
    /// Every source's pre-weighted frame, top first.
    std::vector<Frame> GetFrames() const;
    /// The camera's pose now, with weight 1.
    Frame GetCurrentFrame() const;
    size_t FrameCount() const { return _cameraFrames.size(); }
    /// Composes and applies at once, as the late update does; for a preview that does not wait for the frame.
    void Compose();

private:
    void WhenCreated() override;
    void LateUpdate() override;

    Frame CameraFrame() const;
    void RevertEffect();
    Frame ComposeFrames();
    Effect ComposeEffects() const;
    void ApplyFrame(const Frame& frame);
    void ApplyEffect(const Effect& effect);

    Pelagrin::Handle<Pelagrin::Camera> _camera;
    std::vector<Pelagrin::Ref<IFrameSource>> _cameraFrames;
    std::vector<Pelagrin::Ref<IEffectSource>> _cameraEffects;
    Effect _currentEffect;
    Pelagrin::Vec3 _zOffset{0, 0, -10};
    Frame _startingFrame;
};

/// A gentle float of the camera: a sine wave of its offset.
class FloatingCameraEffect final : public Pelagrin::Component, public IEffectSource {
public:
    Vec2 Offset() const override { return _offset; }
    float Zoom() const override { return 1; }
    float Rotation() const override { return 0; }

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    Pelagrin::Handle<Framer> m_framer;
    Vec2 m_amplitude{0, 1};
    float m_period = 1;
    float m_offset = 0;
    Vec2 _offset{0};

    FIELDS(Named("Framer", m_framer), Named("Amplitude", m_amplitude), Named("Period", m_period),
           Named("Offset", m_offset));
};

}
