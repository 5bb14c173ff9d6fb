/*
 * Turns the clips of a camera track into sources that a `Framer` reads. `CreatePlayable` builds a
 * playable from a clip's fields, the track's mixer hands it the framer, and `OnPlay` and `OnPause`
 * add it to the framer's lists and take it out. In between, the playable updates its weight or
 * effect values, which the framer pulls when it composes. The mixer has to set the framer before
 * `OnPlay`, because a playable without one does not add itself and `PrepareFrame` does not make up
 * for it.
 */
#include "kits/camera_guy/frame_track.h"

#include "kits/camera_guy/effect_clips.h"
#include "kits/camera_guy/frame_clips.h"
#include "runtime/diagnostics.h"

#include <fmt/format.h>

#include <numbers>

namespace Vantrel::CameraGuy {

using namespace Pelagrin;

namespace {

/// Hands the bound framer to every clip's playable before they begin.
class FrameMixer final : public TrackMixer {
public:
    Handle<Framer> framer;

private:
    void PrepareFrame(const FrameData& frame) override {
        const Handle<Framer> bound = frame.Binding.As<Framer>();
        if (bound == framer) {
            return;
        }
        framer = bound;
        for (const Ref<Playable>& input : Inputs()) {
            if (auto* behaviour = dynamic_cast<FramerBehaviour*>(input.Get())) {
                behaviour->framer = framer;
            }
        }
    }
};

/// A fresh playable with the template's fields: each clip instance plays its own.
template <class T>
Ref<T> CopyOf(const Ref<T>& original) {
    // The copy goes through JSON, so it carries just what `FIELDS` names; runtime state such as
    // the weight starts fresh. A null template yields the class defaults.
    const Ref<T> copy = Make<T>();
    if (original) {
        JsonReader().ReadFields(FieldsOf(*copy), JsonWriter().WriteFields(FieldsOf(*original)));
    }
    return copy;
}

}

REGISTER_TYPE(FrameTrack);
REGISTER_TYPE(StaticFrameClip);
REGISTER_TYPE(ManualFrameClip);
REGISTER_TYPE(ManualFrame);
REGISTER_TYPE(DynamicBoneFrameClip);
REGISTER_TYPE(DynamicTransformFrameClip);
REGISTER_TYPE(BumpClip);
REGISTER_TYPE(BumpBehaviour);
REGISTER_TYPE(OffsetClip);
REGISTER_TYPE(OffsetBehaviour);
REGISTER_TYPE(ShakeClip);

Ref<TrackMixer> FrameTrack::CreateMixer(PlayableGraph&, PlayableDirector&) {
    return Make<FrameMixer>();
}

void FramePlayableBehaviour::OnPlay(const FrameData& frame) {
    _weight = frame.Weight;
    if (framer) {
        framer->AddFrame(Ref<IFrameSource>(this));
    }
}

void FramePlayableBehaviour::PrepareFrame(const FrameData& frame) {
    // The framer reads this value when it composes, so a clip's ease shows only if the weight is
    // kept current.
    _weight = frame.Weight;
}

void FramePlayableBehaviour::OnPause(const FrameData&) {
    if (!framer) {
        return;
    }
    switch (_removeCondition) {
    case RemoveCondition::WhenClipEnds:
        framer->RemoveFrame(*this);
        break;
    case RemoveCondition::WhenAddedOtherFrame:
        // The ease may have brought the weight near 0 by now, and the held frame would then hardly
        // count. `Framer::AddFrame` drops it when the next frame comes.
        _weight = 1;
        break;
    }
}

void EffectPlayableBehaviour::OnPlay(const FrameData&) {
    if (framer) {
        framer->AddEffect(Ref<IEffectSource>(this));
    }
}

void EffectPlayableBehaviour::OnPause(const FrameData&) {
    if (framer) {
        framer->RemoveEffect(*this);
    }
}

Ref<Playable> StaticFrameClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    const Ref<StaticFrame> frame = Make<StaticFrame>();
    frame->position = m_position;
    frame->size = m_size;
    frame->rotation = m_rotation;
    frame->SetRemoveCondition(m_removeCondition);
    return frame;
}

Ref<Playable> ManualFrameClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    return CopyOf(m_frame);
}

namespace {

class FrameFollowBoneBehaviour final : public FramePlayableBehaviour {
public:
    Handle<SkeletonAnimation> skeletonRenderer;
    std::string boneName;
    Vec2 offset{0};
    float size = Consts::FrameSize;
    float rotation = 0;

    /// Where the bone stands now; the skeleton's own place when it has no such bone.
    Vec2 Position() const override {
        if (!skeletonRenderer) {
            return offset;
        }
        try {
            return Vec2(skeletonRenderer->BonePosition(boneName)) + offset;
        } catch (const std::exception& failure) {
            // The framer asks for the position on every pass, so a failing bone is reported once
            // per playable instead of once per pass. The flag is mutable because `Position` is
            // const.
            if (!_reported) {
                _reported = true;
                Diagnostics::Error(fmt::format("A camera frame follows the bone \"{}\" of \"{}\": {}", boneName,
                                               skeletonRenderer->GetNode().Path(), failure.what()));
            }
            return Vec2(skeletonRenderer->GetNode().Position()) + offset;
        }
    }
    float Size() const override { return size; }
    float Rotation() const override { return rotation; }

private:
    mutable bool _reported = false;
};

class FrameFollowTransformBehaviour final : public FramePlayableBehaviour {
public:
    Handle<Node> transform;
    Vec2 offset{0};
    float size = Consts::FrameSize;
    float rotation = 0;

    // Without a node the offset counts from the origin.
    Vec2 Position() const override { return (transform ? Vec2(transform->Position()) : Vec2(0)) + offset; }
    float Size() const override { return size; }
    float Rotation() const override { return rotation; }
};

}

Ref<Playable> DynamicBoneFrameClip::CreatePlayable(PlayableGraph& graph, PlayableDirector&, const TimelineClip&) {
    const Handle<SkeletonAnimation> skeleton = m_skeleton.Resolve(graph.Resolver.Get());
    if (!skeleton) {
        return nullptr;
    }
    const Ref<FrameFollowBoneBehaviour> follow = Make<FrameFollowBoneBehaviour>();
    follow->skeletonRenderer = skeleton;
    follow->boneName = m_bone;
    follow->offset = m_offset;
    follow->size = m_size;
    follow->rotation = m_rotation;
    follow->SetRemoveCondition(m_removeCondition);
    return follow;
}

Ref<Playable> DynamicTransformFrameClip::CreatePlayable(PlayableGraph& graph, PlayableDirector&, const TimelineClip&) {
    const Handle<Node> transform = m_transform.Resolve(graph.Resolver.Get());
    if (!transform) {
        return nullptr;
    }
    const Ref<FrameFollowTransformBehaviour> follow = Make<FrameFollowTransformBehaviour>();
    follow->transform = transform;
    follow->offset = m_offset;
    follow->size = m_size;
    follow->rotation = m_rotation;
    return follow;
}

// Rises along a parabola that slows towards the peak, then falls along half a cosine wave. With
// the peak at 0.5, a share of 0.25 gives a rise of 0.5 and a distance of 1 - 0.25 = 0.75; a share
// of 0.75 gives a fall of 0.5 and a distance of 0.5. Both parts give 1 at the peak, so there is no
// jump.
float BumpBehaviour::Distance(float share) const {
    if (share < m_bumpTime) {
        const float rise = m_bumpTime > 0 ? std::clamp(share / m_bumpTime, 0.0f, 1.0f) : 0;
        return 1 - (1 - rise) * (1 - rise);
    }
    // With the peak at the very end there is no fall, and the division below would be by zero.
    if (m_bumpTime >= 1) {
        return 1;
    }
    const float fall = std::clamp((share - m_bumpTime) / (1 - m_bumpTime), 0.0f, 1.0f);
    return (1 + std::cos(std::numbers::pi_v<float> * fall)) / 2;
}

void BumpBehaviour::ProcessFrame(const FrameData&) {
    // A zero or infinite duration gives no usable share, so it stays 0 and a bump that peaks later
    // than 0 does not move.
    const float share = Duration > 0 && std::isfinite(Duration) ? Time / Duration : 0;
    const float distance = Distance(share);
    _offset = m_bumpVector * distance;
    _rotation = m_bumpRotation * distance;
    _zoom = 1;
}

Ref<Playable> BumpClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    return CopyOf(m_template);
}

void OffsetBehaviour::ProcessFrame(const FrameData& frame) {
    _offset = m_offset * frame.Weight;
    _rotation = m_rotation * frame.Weight;
    // Zoom is a factor that rests at 1, so the weight scales its distance from 1: a zoom of 2 at
    // weight 0.5 gives 1.5. The clamp keeps the result between 1 and `m_zoom`.
    _zoom = 1 + std::clamp(frame.Weight, 0.0f, 1.0f) * (m_zoom - 1);
}

Ref<Playable> OffsetClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    return CopyOf(m_template);
}

namespace {

class ShakeEffectPlayable final : public EffectPlayableBehaviour {
public:
    /// The clip's own waves, shared.
    Ref<ShakeClip> clip;

private:
    void ProcessFrame(const FrameData& frame) override {
        const float weight = frame.Weight;
        _offset = WaveFunctionUtils::Cumulate(clip->m_offsetWave, Time) * weight;
        _rotation = WaveFunctionUtils::Cumulate(clip->m_rotationWave, Time) * weight;
        // The waves' combined factor also fades towards 1, not 0: 1.2 at weight 0.5 gives 1.1.
        _zoom = 1 + std::clamp(weight, 0.0f, 1.0f) *
                        (WaveFunctionUtils::CumulateMultiplicative(clip->m_zoomWave, Time) - 1);
    }
};

}

Ref<Playable> ShakeClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    const Ref<ShakeEffectPlayable> shake = Make<ShakeEffectPlayable>();
    // Has to be set before the first frame, as `ProcessFrame` uses `clip` without a check.
    shake->clip = Ref<ShakeClip>(this);
    return shake;
}

}
