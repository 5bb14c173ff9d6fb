/*
 * Moves a timeline's time and fires the signals and markers it passes. Play, Pause, Resume,
 * Evaluate and PlayTo show their frames through ShowTime, which builds the graph if needed, sets
 * the root's time and evaluates; SetTime only moves the time and leaves the showing to the next of
 * them. Cues lie sorted by time, with _nextCue as the first still to fire, so whatever moves the
 * time or collects the cues sets that index anew. Handlers may stop, seek or rebuild in the middle
 * of a step, so PlayTo checks the state again after each cue.
 */
#include "engine/timeline/playable_director.h"

#include "engine/clips/clip_binding.h"
#include "engine/scene/scenes.h"
#include "runtime/diagnostics.h"

#include <fmt/format.h>

namespace Pelagrin {

namespace {

/// The timeline's time. Its tracks follow it.
class TimelineRoot : public Playable {
    void DriveInputs(const FrameData&) override {
        for (const Ref<Playable>& track : Inputs()) {
            track->Time = Time;
        }
    }
};

}

REGISTER_TYPE(PlayableDirector, OPERATION(Play), OPERATION(Pause), OPERATION(Resume), OPERATION(Stop));

// Stop comes first, so that OnStopped handlers still find the old timeline. Bindings are keyed by
// track address and cues point into the outputs, so they go with it. The closing SetTime(0) clears
// the rewind flag that Stop set and marks a jump.
void PlayableDirector::SetTimeline(Ref<Timeline> timeline) {
    Stop();
    _timeline = std::move(timeline);
    _bindings.clear();
    _reportedBindings.clear();
    if (const Ref<PlayableGraph> graph = std::exchange(_graph, nullptr)) {
        graph->Destroy();
    }
    _outputs.clear();
    _cues.clear();
    SetTime(0);
}

void PlayableDirector::Play() {
    const bool fromStop = _state == PlayState::Stopped;
    if (fromStop && _rewindsOnPlay) {
        SetTime(0);
    }
    if (_state == PlayState::Paused) {
        Resume();
        return;
    }
    _state = PlayState::Playing;
    RootPlayable().Play();
    // Retroactive markers before the start are due only when play begins from a stop. PlayTo
    // announces them later, after OnPlayed.
    _retroactivePending = fromStop;
    ShowTime(_time, EvaluationKind::Playback);
    OnPlayed.Invoke();
}

void PlayableDirector::Pause() {
    if (_state != PlayState::Playing) {
        return;
    }
    _state = PlayState::Paused;
    RootPlayable().Pause();
    ShowTime(_time, EvaluationKind::Evaluate);
    OnPaused.Invoke();
}

void PlayableDirector::Resume() {
    if (_state != PlayState::Paused) {
        return;
    }
    _state = PlayState::Playing;
    RootPlayable().Play();
    ShowTime(_time, EvaluationKind::Playback);
    OnPlayed.Invoke();
}

void PlayableDirector::Stop() {
    // The state changes before the graph and the handlers hear of it, and the exchange keeps a
    // repeated Stop from raising OnStopped again. The time stays where it is; the flag makes the
    // next Play rewind.
    const bool wasStopped = std::exchange(_state, PlayState::Stopped) == PlayState::Stopped;
    _rewindsOnPlay = true;
    if (const Ref<PlayableGraph> graph = _graph) {
        graph->Stop();
    }
    if (!wasStopped) {
        OnStopped.Invoke();
    }
}

void PlayableDirector::SetTime(float time) {
    const float from = _time;
    // The inner max keeps the bounds in order, as std::clamp requires, should the timeline's
    // Length be negative.
    _time = std::clamp(time, 0.0f, std::max(Duration(), 0.0f));
    _rewindsOnPlay = false;
    _jumped = true;
    if (_graph) {
        _graph->MarkJump();
    }
    // Cues at exactly the new time are still to come: with cues at 1, 2, 2 and 3, a jump to 2 sets
    // the index to 1.
    _nextCue = static_cast<size_t>(std::ranges::lower_bound(_cues, _time, {}, &Cue::Time) - _cues.begin());
    // A jump forward during play passes over the retroactive markers between.
    if (_state != PlayState::Stopped && _time > from) {
        // In a jump from 1 to 4, retroactive markers at 1 and 3 fire here, while one at 4 waits
        // for PlayTo.
        for (const Cue& cue : _cues) {
            if (cue.Marker && cue.Marker->Retroactive && cue.Time >= from && cue.Time < _time) {
                Announce(cue);
            }
        }
    }
}

void PlayableDirector::Evaluate() {
    ShowTime(_time, EvaluationKind::Evaluate);
}

void PlayableDirector::SetBinding(const TimelineTrack& track, Handle<Object> target) {
    _bindings[&track] = target;
    for (const auto& [built, output] : _outputs) {
        if (built.Get() == &track) {
            output->Target = target;
        }
    }
}

void PlayableDirector::ClearBinding(const TimelineTrack& track) {
    // Leaves a null entry rather than none, so the track stays unbound after a rebuild and does
    // not return to what its Bind names.
    SetBinding(track, nullptr);
}

Handle<Object> PlayableDirector::GetBinding(const TimelineTrack& track) const {
    if (const auto found = _bindings.find(&track); found != _bindings.end()) {
        return found->second;
    }
    return ResolveBinding(track, Handle<Object>::Lasting(&GetNode()));
}

// A binding set by hand wins, even a null one. A track with no Bind acts on its parent's node; a
// named one is sought from the director's node first, then through the scenes.
Handle<Object> PlayableDirector::ResolveBinding(const TimelineTrack& track, const Handle<Object>& parentBinding) const {
    if (const auto found = _bindings.find(&track); found != _bindings.end()) {
        return found->second;
    }
    Handle<Node> node;
    if (track.Bind.empty()) {
        node = NodeOf(parentBinding);
    } else {
        node = GetNode().Find(track.Bind);
        if (!node) {
            node = Scenes::Find(track.Bind);
        }
    }
    Handle<Object> binding = node ? track.BindingFor(*node) : nullptr;
    if (!binding && !track.Bind.empty() &&
        std::ranges::find(_reportedBindings, track.Bind) == _reportedBindings.end()) {
        _reportedBindings.push_back(track.Bind);
        Diagnostics::Error(fmt::format("The timeline of \"{}\": the track \"{}\" binds \"{}\", which {}.",
                                       GetNode().Path(), track.Name, track.Bind,
                                       node ? "lacks what the track acts on" : "is not there"));
    }
    return binding;
}

Handle<Object> PlayableDirector::GetReferenceValue(std::string_view name) const {
    if (const auto found = _references.find(name); found != _references.end()) {
        return found->second;
    }
    if (const auto path = References.find(std::string(name)); path != References.end()) {
        if (const Handle<Node> node = GetNode().Find(path->second)) {
            return Handle<Object>::Lasting(node.Get());
        }
    }
    return nullptr;
}

void PlayableDirector::SetReferenceValue(std::string name, Handle<Object> value) {
    _references.insert_or_assign(std::move(name), std::move(value));
}

void PlayableDirector::ClearReferenceValue(std::string_view name) {
    if (const auto found = _references.find(name); found != _references.end()) {
        _references.erase(found);
    }
}

PlayableGraph& PlayableDirector::Graph() {
    if (!_graph || !_graph->IsValid()) {
        RebuildGraph();
    }
    return *_graph;
}

void PlayableDirector::RebuildGraph() {
    const bool rebuilt = _graph != nullptr;
    if (const Ref<PlayableGraph> old = std::exchange(_graph, nullptr)) {
        old->Destroy();
    }
    _outputs.clear();
    // Markers that emit once are remembered for the life of a graph, not of a play, so a rebuild
    // lets them fire again.
    _emitted.clear();
    const Ref<PlayableGraph> graph = Make<PlayableGraph>(GetNode().Name());
    graph->Resolver = Handle<IExposedPropertyTable>(this);
    const Ref<Playable> root = Make<TimelineRoot>();
    root->Duration = Duration();
    root->Time = _time;
    graph->AddRoot(root);
    // Each track, nested or not, gets a mixer directly under the root and an output of its own; a
    // sub-track takes only the binding from its parent.
    const auto add = [&](const Ref<TimelineTrack>& track, const Handle<Object>& binding) {
        const Ref<TrackMixer> mixer = track->Build(*graph, *this, root->Duration);
        root->AddInput(mixer);
        PlayableOutput& output = graph->AddOutput(track->Name, mixer, binding);
        _outputs.emplace_back(track, Ref<PlayableOutput>(&output));
    };
    const Handle<Object> self = Handle<Object>::Lasting(&GetNode());
    const std::function<void(const std::vector<Ref<TimelineTrack>>&, const Handle<Object>&)> addAll =
        [&](const std::vector<Ref<TimelineTrack>>& tracks, const Handle<Object>& parent) {
            for (const Ref<TimelineTrack>& track : tracks) {
                const Handle<Object> binding = ResolveBinding(*track, parent);
                add(track, binding);
                addAll(track->SubTracks, binding);
            }
        };
    if (_timeline) {
        addAll(_timeline->Tracks, self);
        if (_timeline->Keys.Clip) {
            const Ref<AnimationTrack> keys = Make<AnimationTrack>();
            keys->Clips.push_back({.Clip = _timeline->Keys.Clip});
            add(keys, self);
        }
    }
    _graph = graph;
    CollectCues();
    // While it plays, what stands at the present time has been announced already.
    if (rebuilt && _state != PlayState::Stopped) {
        // CollectCues has just put the index before the cues at the present time; a rebuild moves
        // it past them. At time 2, with cues at 1, 2, 2 and 3, it goes from 1 to 3. On a first
        // build it stays, so a signal at 0 still fires.
        _nextCue = static_cast<size_t>(std::ranges::upper_bound(_cues, _time, {}, &Cue::Time) - _cues.begin());
    }
}

void PlayableDirector::CollectCues() {
    _cues.clear();
    if (_timeline) {
        for (const AnimationEvent& signal : _timeline->Signals) {
            _cues.push_back({.Time = signal.Time, .Signal = signal});
        }
        for (const auto& [track, output] : _outputs) {
            for (const Ref<TimelineMarker>& marker : track->Markers) {
                // Output is a bare pointer that _outputs keeps alive, so the cues must be
                // collected anew whenever the outputs change.
                _cues.push_back({.Time = marker->Time, .Marker = marker, .Track = track, .Output = output.Get()});
            }
        }
    }
    std::ranges::stable_sort(_cues, {}, &Cue::Time);
    _nextCue = static_cast<size_t>(std::ranges::lower_bound(_cues, _time, {}, &Cue::Time) - _cues.begin());
}

void PlayableDirector::WhenEnabled() {
    if (PlayOnAwake) {
        Play();
    }
}

/// Only the graph is told: whoever waits for the stop would otherwise run inside the destruction of this object.
void PlayableDirector::WhenDisabled() {
    if (_state != PlayState::Stopped) {
        // Set ahead, so that Stop below sees no change of state and raises no event; the posted
        // call raises it later instead.
        _state = PlayState::Stopped;
        Loop::Post(Phase::Update, {this, [this] { OnStopped.Invoke(); }});
    }
    Stop();
}

void PlayableDirector::WhenDestroyed() {
    if (const Ref<PlayableGraph> graph = std::exchange(_graph, nullptr)) {
        graph->Destroy();
    }
}

bool PlayableDirector::StillPlays(float at) {
    // Tells whether a handler left play as it was. The exact comparison works because ShowTime
    // stored this very value. HasGraph comes before RootPlayable, which would otherwise build a
    // graph.
    return _state == PlayState::Playing && _time == at && HasGraph() && RootPlayable().IsPlaying();
}

void PlayableDirector::AnnounceRetroactive(float before) {
    for (size_t i = 0; i < _cues.size() && _cues[i].Time < before; ++i) {
        const Cue cue = _cues[i];
        if (cue.Marker && cue.Marker->Retroactive) {
            Announce(cue);
            if (!StillPlays(before)) {
                return;
            }
        }
    }
}

void PlayableDirector::Update() {
    if (_state == PlayState::Playing && !_drivenByParent) {
        PlayTo(_time + FrameTime::Delta(TimeUpdate));
    }
}

void PlayableDirector::PlayTo(float time) {
    if (_state != PlayState::Playing) {
        return;
    }
    if (time < _time) {
        // Going back fires nothing, but SetTime turns the cue index back too, so later cues fire
        // again when play reaches them.
        SetTime(time);
        ShowTime(_time, EvaluationKind::Evaluate);
        return;
    }
    if (!RootPlayable().IsPlaying()) {
        ShowTime(_time, EvaluationKind::Evaluate);
        return;
    }
    if (std::exchange(_retroactivePending, false)) {
        const float at = _time;
        AnnounceRetroactive(at);
        if (!StillPlays(at)) {
            return;
        }
    }
    const float until = std::min(time, RootPlayable().Duration);
    // Each cue gets a frame at its own time before it is announced. A step from 1.0 to 1.5 with
    // cues at 1.1 and 1.3 shows 1.1, 1.3 and 1.5, with deltas of 0.1, 0.2 and 0.2.
    while (_nextCue < _cues.size() && _cues[_nextCue].Time <= until) {
        // The cue is copied and the index moved on before any handler runs, since a handler may
        // rebuild _cues or play on from here.
        const Cue cue = _cues[_nextCue++];
        ShowTime(cue.Time, EvaluationKind::Playback);
        Announce(cue);
        if (!StillPlays(cue.Time)) {
            return;
        }
    }
    ShowTime(until, EvaluationKind::Playback);
    if (RootPlayable().IsDone()) {
        Stop();
    }
}

void PlayableDirector::ShowTime(float time, EvaluationKind kind) {
    // Holds the graph through the evaluation, during which _graph may be replaced.
    const Ref<PlayableGraph> graph(&Graph());
    Playable& root = *graph->Roots().front();
    root.Time = time;
    for (const auto& [track, output] : _outputs) {
        output->Weight = track->Muted ? 0 : 1;
        track->Muted ? output->Source->Pause() : output->Source->Play();
    }
    // After SetTime the old value already equals the new one, so the delta is 0 and the jump mark
    // alone tells of the move.
    const float step = std::exchange(_time, time);
    if (std::exchange(_jumped, false)) {
        graph->MarkJump();
    }
    graph->Evaluate(time - step, kind);
}

void PlayableDirector::Announce(const Cue& cue) {
    if (cue.Signal) {
        OnSignal.Invoke(*cue.Signal);
        CallEventOperation(*cue.Signal, GetNode());
        return;
    }
    if (cue.Track->Muted) {
        return;
    }
    if (cue.Marker->EmitOnce) {
        if (std::ranges::find(_emitted, cue.Marker.Get()) != _emitted.end()) {
            return;
        }
        // Noted before the handlers run, so that a nested call cannot emit it twice. A muted
        // marker has returned earlier and stays unspent.
        _emitted.push_back(cue.Marker.Get());
    }
    OnMarker.Invoke(*cue.Marker);
    if (cue.Output && cue.Output->Source) {
        cue.Output->PushNotification(*cue.Output->Source, cue.Marker);
    }
}

}
