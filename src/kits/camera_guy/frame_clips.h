#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "kits/camera_guy/frame_track.h"

namespace Vantrel::CameraGuy {

/// The base of the frame clips: they ease in and out.
class DynamicFrameClip : public Pelagrin::PlayableAsset {
public:
    RemoveCondition FrameRemoveCondition() const { return m_removeCondition; }

protected:
    RemoveCondition m_removeCondition = RemoveCondition::WhenClipEnds;

    Pelagrin::ClipCaps Caps() const override { return Pelagrin::ClipCaps::Blending; }
};

/// A frame that stands where it was put.
class StaticFrame final : public FramePlayableBehaviour {
public:
    Vec2 position{0};
    float size = Consts::FrameSize;
    float rotation = 0;

    Vec2 Position() const override { return position; }
    float Size() const override { return size; }
    float Rotation() const override { return rotation; }
};

class StaticFrameClip final : public DynamicFrameClip {
public:
    Vec2 m_position = Consts::FrameOffset;
    float m_size = Consts::FrameSize;
    float m_rotation = Consts::FrameRotation;

    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;

    FIELDS(Named("position", m_position), Named("size", m_size), Named("rotation", m_rotation),
           Named("removeCondition", m_removeCondition));
};

/// A frame written out in full; it always leaves with its clip.
class ManualFrame final : public FramePlayableBehaviour {
public:
    Vec2 m_position{0};
    float m_size = 10;
    float m_rotation = 0;

    ManualFrame() = default;
    ManualFrame(Vec2 position, float size, float rotation) : m_position(position), m_size(size), m_rotation(rotation) {}

    Vec2 Position() const override { return m_position; }
    float Size() const override { return m_size; }
    float Rotation() const override { return m_rotation; }

    FIELDS(Named("position", m_position), Named("size", m_size), Named("rotation", m_rotation));
};

/// Its remove condition is kept as written but not passed on: the frame leaves with the clip.
class ManualFrameClip final : public DynamicFrameClip {
public:
    Pelagrin::Ref<ManualFrame> m_frame;

    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;

    FIELDS(Named("frame", m_frame), Named("removeCondition", m_removeCondition));
};

/// Follows a bone of a skeleton in the scene, named per director.
class DynamicBoneFrameClip final : public DynamicFrameClip {
public:
    Pelagrin::ExposedReference<Pelagrin::SkeletonAnimation> m_skeleton;
    std::string m_bone{Consts::FollowBoneName};
    Vec2 m_offset{0};
    float m_size = Consts::FrameSize;
    float m_rotation = 0;

    /// Null, so no frame, when the skeleton is not there.
    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;

    FIELDS(Named("skeleton", m_skeleton), Named("bone", m_bone), Named("offset", m_offset), Named("size", m_size),
           Named("rotation", m_rotation), Named("removeCondition", m_removeCondition));
};

/// Follows a node of the scene, named per director; it leaves with its clip.
class DynamicTransformFrameClip final : public DynamicFrameClip {
public:
    Pelagrin::ExposedReference<Pelagrin::Node> m_transform;
    Vec2 m_offset{0};
    float m_size = Consts::FrameSize;
    float m_rotation = 0;

    Pelagrin::Ref<Pelagrin::Playable> CreatePlayable(Pelagrin::PlayableGraph& graph,
                                                     Pelagrin::PlayableDirector& director,
                                                     const Pelagrin::TimelineClip& clip) override;

    FIELDS(Named("transform", m_transform), Named("offset", m_offset), Named("size", m_size),
           Named("rotation", m_rotation), Named("removeCondition", m_removeCondition));
};

}
