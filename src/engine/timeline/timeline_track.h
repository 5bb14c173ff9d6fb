#pragma once

#include "engine/timeline/timeline_marker.h"
#include "engine/timeline/track_mixer.h"

namespace Pelagrin {

class Node;

/// A row of clips and markers that act on one bound object. Content names the kind by "$type".
class TimelineTrack : public virtual Object {
public:
    std::string Name;
    /// The path of the bound node from the director's, or else from the scene's roots. A sub-track without one acts
    /// on its parent's binding.
    std::string Bind;
    bool Muted = false;
    std::vector<TimelineClip> Clips;
    std::vector<Ref<TimelineMarker>> Markers;
    /// Tracks that refine this one. Each is an output of its own, listed after its parent.
    std::vector<Ref<TimelineTrack>> SubTracks;

    /// What a binding to this node means for the track: the node, or its component of the track's kind. Null when
    /// the node lacks what the track needs.
    virtual Handle<Object> BindingFor(Node& node) const;
    /// The mixer with an input for each clip, made from its asset or as a plain playable.
    Ref<TrackMixer> Build(PlayableGraph& graph, PlayableDirector& director, float duration);
    /// The end of its last clip or marker, sub-tracks included.
    float End() const;

    FIELDS(Name, Bind, Muted, Clips, Markers, SubTracks);

protected:
    virtual Ref<TrackMixer> CreateMixer(PlayableGraph& graph, PlayableDirector& director);
};

/// A track bound to a component of type T on the bound node.
template <class T>
class TrackOf : public TimelineTrack {
public:
    Handle<Object> BindingFor(Node& node) const override;
};

Handle<Object> BindingComponent(Node& node, bool (*is)(Object&));

template <class T>
Handle<Object> TrackOf<T>::BindingFor(Node& node) const {
    return BindingComponent(node, [](Object& object) { return dynamic_cast<T*>(&object) != nullptr; });
}

/// Its node is active while a clip runs.
class ActivationTrack : public TimelineTrack {
protected:
    Ref<TrackMixer> CreateMixer(PlayableGraph& graph, PlayableDirector& director) override;
};

/// Plays clips on its node, which holds their first and last frames before and between them.
class AnimationTrack : public TimelineTrack {
protected:
    Ref<TrackMixer> CreateMixer(PlayableGraph& graph, PlayableDirector& director) override;
};

}
