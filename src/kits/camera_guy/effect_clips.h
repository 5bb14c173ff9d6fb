#pragma once

#include "kits/camera_guy/frame_track.h"
#include "kits/camera_guy/wave_function.h"

namespace Vantrel::CameraGuy {

/// A push that rises to its peak at `m_bumpTime` of the clip and settles back by its end. Its weight is not used.
class BumpBehaviour final : public EffectPlayableBehaviour {
public:
    /// The share of the clip at which it peaks, 0 to 1.
    float m_bumpTime = Consts::BumpTime;
    Vec2 m_bumpVector = Consts::EffectOffset;
    float m_bumpRotation = 0;

    /// How far out it is at a share of the clip, 0 to 1.
    float Distance(float share) const;

    FIELDS(Named("bumpTime", m_bumpTime), Named("bumpVector", m_bumpVector), Named("bumpRotation", m_bumpRotation));

protected:
    void ProcessFrame(const Pelagrin::FrameData& frame) override;
};

class BumpClip final : public Pelagrin::PlayableAsset {
public:
    static constexpr float DURATION = Consts::BumpDuration;

    Pelagrin::Ref<BumpBehaviour> m_template;

    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;
    std::optional<float> NaturalDuration() const override { return DURATION; }
    Pelagrin::ClipCaps Caps() const override { return Pelagrin::ClipCaps::None; }

    FIELDS(Named("template", m_template));
};

/// A steady offset, zoom and turn, scaled by the clip's weight.
class OffsetBehaviour final : public EffectPlayableBehaviour {
public:
    Vec2 m_offset = Consts::EffectOffset;
    float m_zoom = Consts::EffectZoom;
    float m_rotation = Consts::EffectRotation;

    FIELDS(Named("offset", m_offset), Named("zoom", m_zoom), Named("rotation", m_rotation));

protected:
    void ProcessFrame(const Pelagrin::FrameData& frame) override;
};

class OffsetClip final : public Pelagrin::PlayableAsset {
public:
    Pelagrin::Ref<OffsetBehaviour> m_template;

    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;
    Pelagrin::ClipCaps Caps() const override { return Pelagrin::ClipCaps::Blending; }

    FIELDS(Named("template", m_template));
};

/// A shake made of sine waves, scaled by the clip's weight.
class ShakeClip final : public Pelagrin::PlayableAsset {
public:
    std::vector<WaveFunctionVector2> m_offsetWave;
    std::vector<WaveFunctionFloat> m_rotationWave;
    std::vector<WaveFunctionFloat> m_zoomWave;

    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;
    Pelagrin::ClipCaps Caps() const override { return Pelagrin::ClipCaps::Blending; }

    FIELDS(Named("offsetWave", m_offsetWave), Named("rotationWave", m_rotationWave), Named("zoomWave", m_zoomWave));
};

}
