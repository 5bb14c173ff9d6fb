#pragma once

#include "engine/scene/component.h"
#include "engine/timeline/timeline.h"

namespace Pelagrin {

enum class PlayState { Stopped, Playing, Paused };

/// Plays a timeline on its node and those under it; see docs/animation.md. It stops at the end, and leaves its time
/// and the last frame standing.
class PlayableDirector : public Component {
public:
    bool PlayOnAwake = false;

    Event<> OnStopped;
    /// The timeline stands at exactly the signal's time during these, and stays there if a handler pauses it.
    Event<const AnimationEvent&> OnSignal;
    Event<TimelineMarker&> OnMarker;

    const Ref<Timeline>& GetTimeline() const { return _timeline; }
    /// Stops first.
    void SetTimeline(Ref<Timeline> timeline);

    /// Goes on when paused. Otherwise it starts from the beginning, or from a time set since it stopped.
    void Play();
    void Pause();
    void Resume();
    void Stop();
    PlayState State() const { return _state; }

    float Time() const { return _time; }
    /// Signals before that time are skipped. The scene changes at the next evaluation.
    void SetTime(float time);
    float Duration() const { return _timeline ? _timeline->Duration() : 0; }
    /// Shows the present time, without signals.
    void Evaluate();

    /// In place of the node that the track's "bind" names.
    void SetBinding(const TimelineTrack& track, Handle<Object> target);
    Handle<Object> GetBinding(const TimelineTrack& track) const;

    /// Built when first needed. Its root has one input for each track.
    PlayableGraph& Graph();
    /// Picks up changes to the timeline's tracks.
    void RebuildGraph();

private:
    /// A signal or a marker.
    struct Cue {
        float Time = 0;
        std::optional<AnimationEvent> Signal;
        Ref<TimelineMarker> Marker;
        Ref<TimelineTrack> Track;
    };

    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    void CollectCues();
    void ShowTime(float time);
    void Announce(const Cue& cue);

    Ref<Timeline> _timeline;
    std::map<const TimelineTrack*, Handle<Object>> _bindings;
    /// Shared, so that a playable may rebuild the graph that is evaluating it.
    std::shared_ptr<PlayableGraph> _graph;
    std::vector<std::pair<Ref<TimelineTrack>, Ref<TrackMixer>>> _mixers;
    std::vector<Cue> _cues;
    size_t _nextCue = 0;
    PlayState _state = PlayState::Stopped;
    float _time = 0;
    bool _rewindsOnPlay = false;

    FIELDS(_timeline, PlayOnAwake, OnStopped);
};

}
