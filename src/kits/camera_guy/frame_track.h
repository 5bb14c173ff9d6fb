#pragma once

#include "engine/timeline/playable_director.h"
#include "kits/camera_guy/framer.h"

namespace Vantrel::CameraGuy {

/// A clip's playable that acts on the camera's framer, which the frame track's mixer gives it.
class FramerBehaviour : public Pelagrin::Playable {
public:
    Pelagrin::Handle<Framer> framer;
};

/// A frame source while its clip plays, weighted by the clip's ease. When the clip stops it leaves the framer,
/// unless it leaves only when another frame comes: then it holds the framing at full weight until that happens.
class FramePlayableBehaviour : public FramerBehaviour, public IFrameSource {
public:
    float Weight() const override { return _weight; }
    RemoveCondition Removal() const override { return _removeCondition; }
    void SetRemoveCondition(RemoveCondition condition) { _removeCondition = condition; }

protected:
    void OnPlay(const Pelagrin::FrameData& frame) override;
    void PrepareFrame(const Pelagrin::FrameData& frame) override;
    void OnPause(const Pelagrin::FrameData& frame) override;

private:
    float _weight = 1;
    RemoveCondition _removeCondition = RemoveCondition::WhenClipEnds;
};

/// An effect source while its clip plays.
class EffectPlayableBehaviour : public FramerBehaviour, public IEffectSource {
public:
    Vec2 Offset() const override { return _offset; }
    float Zoom() const override { return _zoom; }
    float Rotation() const override { return _rotation; }

protected:
    void OnPlay(const Pelagrin::FrameData& frame) override;
    void OnPause(const Pelagrin::FrameData& frame) override;

    Vec2 _offset{0};
    float _zoom = 1;
    float _rotation = 0;
};

/// Moves the story camera: bound to the camera's `Framer`, it carries frame clips and effect clips.
class FrameTrack final : public Pelagrin::TrackOf<Framer> {
protected:
    Pelagrin::Ref<Pelagrin::TrackMixer> CreateMixer(Pelagrin::PlayableGraph& graph,
                                                    Pelagrin::PlayableDirector& director) override;
};

}
