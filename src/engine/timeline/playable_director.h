#pragma once

#include "engine/scene/component.h"
#include "engine/timeline/timeline.h"
#include "runtime/loop.h"

#include <map>

namespace Pelagrin {

enum class PlayState { Stopped, Playing, Paused };

/// Plays a timeline on its node and those under it; see docs/animation.md. It stops at the end, and leaves its time
/// and the last frame standing. Its graph has one root, the timeline's time, and one output for each output track,
/// bound to what the track's `Bind` names or to what `SetBinding` gives.
class PlayableDirector : public Component, public IExposedPropertyTable {
public:
    bool PlayOnAwake = false;
    /// Which clock moves it.
    TimeKind TimeUpdate = TimeKind::Scaled;
    /// Exposed references that content names, as paths from the director's node; `SetReferenceValue` overrides.
    std::map<std::string, std::string> References;

    Event<> OnStopped;
    Event<> OnPlayed;
    Event<> OnPaused;
    /// The timeline stands at exactly the signal's time during these, and stays there if a handler pauses it.
    Event<const AnimationEvent&> OnSignal;
    Event<TimelineMarker&> OnMarker;

    const Ref<Timeline>& GetTimeline() const { return _timeline; }
    /// Stops first, and forgets the bindings.
    void SetTimeline(Ref<Timeline> timeline);

    /// Goes on when paused. Otherwise it starts from the beginning, or from a time set since it stopped.
    void Play();
    /// Holds the time; the clips that play are told that the graph paused.
    void Pause();
    void Resume();
    void Stop();
    PlayState State() const { return _state; }

    float Time() const { return _time; }
    /// Markers before that time are skipped, except retroactive ones. The next frame counts as a jump.
    void SetTime(float time);
    float Duration() const { return _timeline ? _timeline->Duration() : 0; }
    /// Shows the present time without playing: no signal or marker fires.
    void Evaluate();
    /// Plays on to that time, as its own update does each frame: the signals and markers between fire.
    void PlayTo(float time);
    /// While set, its own update stands still, and a parent timeline's control clip moves it with `PlayTo`.
    void SetDrivenByParent(bool driven) { _drivenByParent = driven; }

    /// In place of the node that the track's "bind" names. A null target unbinds it.
    void SetBinding(const TimelineTrack& track, Handle<Object> target);
    void ClearBinding(const TimelineTrack& track);
    /// Null when the track binds nothing (an error is logged once for a name that is not there).
    Handle<Object> GetBinding(const TimelineTrack& track) const;

    Handle<Object> GetReferenceValue(std::string_view name) const override;
    void SetReferenceValue(std::string name, Handle<Object> value) override;
    void ClearReferenceValue(std::string_view name) override;

    /// Built when first needed, and valid until rebuilt or the timeline changes: hold it by `Handle`.
    PlayableGraph& Graph();
    bool HasGraph() const { return _graph && _graph->IsValid(); }
    /// The timeline's time; pausing it holds the timeline while the director still counts as playing.
    Playable& RootPlayable() { return *Graph().Roots().front(); }
    /// Picks up changes to the timeline's tracks and bindings.
    void RebuildGraph();

private:
    /// A signal or a marker.
    struct Cue {
        float Time = 0;
        std::optional<AnimationEvent> Signal;
        Ref<TimelineMarker> Marker;
        Ref<TimelineTrack> Track;
        PlayableOutput* Output = nullptr;
    };

    void WhenEnabled() override;
    void WhenDisabled() override;
    void WhenDestroyed() override;
    void Update() override;

    void CollectCues();
    void ShowTime(float time, EvaluationKind kind);
    void Announce(const Cue& cue);
    void AnnounceRetroactive(float before);
    bool StillPlays(float at);
    Handle<Object> ResolveBinding(const TimelineTrack& track, const Handle<Object>& parentBinding) const;

    Ref<Timeline> _timeline;
    std::map<const TimelineTrack*, Handle<Object>> _bindings;
    std::map<std::string, Handle<Object>, std::less<>> _references;
    Ref<PlayableGraph> _graph;
    std::vector<std::pair<Ref<TimelineTrack>, Ref<PlayableOutput>>> _outputs;
    std::vector<Cue> _cues;
    std::vector<const TimelineMarker*> _emitted;
    size_t _nextCue = 0;
    PlayState _state = PlayState::Stopped;
    float _time = 0;
    bool _rewindsOnPlay = false;
    bool _jumped = true;
    bool _retroactivePending = false;
    bool _drivenByParent = false;
    mutable std::vector<std::string> _reportedBindings;

    FIELDS(_timeline, PlayOnAwake, TimeUpdate, References, OnStopped);
};

}
