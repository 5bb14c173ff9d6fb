#include "engine/timeline/playable_director.h"

#include "engine/clips/clip_binding.h"

#include <fmt/format.h>

namespace Pelagrin {

namespace {

class TimelineRoot : public Playable {
    void DriveInputs(const FrameData&) override {
        for (const Ref<Playable>& track : Inputs()) {
            track->Time = Time;
        }
    }
};

}

REGISTER_TYPE(PlayableDirector, OPERATION(Play), OPERATION(Pause), OPERATION(Resume), OPERATION(Stop));

void PlayableDirector::SetTimeline(Ref<Timeline> timeline) {
    Stop();
    _timeline = std::move(timeline);
    _bindings.clear();
    _graph = nullptr;
    SetTime(0);
}

void PlayableDirector::Play() {
    if (_state == PlayState::Stopped && _rewindsOnPlay) {
        SetTime(0);
    }
    _state = PlayState::Playing;
    Evaluate();
}

void PlayableDirector::Pause() {
    if (_state == PlayState::Playing) {
        _state = PlayState::Paused;
    }
}

void PlayableDirector::Resume() {
    if (_state == PlayState::Paused) {
        _state = PlayState::Playing;
    }
}

void PlayableDirector::Stop() {
    const bool wasStopped = std::exchange(_state, PlayState::Stopped) == PlayState::Stopped;
    _rewindsOnPlay = true;
    if (const std::shared_ptr<PlayableGraph> graph = _graph) {
        graph->Stop();
    }
    if (!wasStopped) {
        OnStopped.Invoke();
    }
}

void PlayableDirector::SetTime(float time) {
    _time = std::clamp(time, 0.0f, std::max(Duration(), 0.0f));
    _rewindsOnPlay = false;
    _nextCue = static_cast<size_t>(std::ranges::lower_bound(_cues, _time, {}, &Cue::Time) - _cues.begin());
}

void PlayableDirector::Evaluate() {
    ShowTime(_time);
}

void PlayableDirector::SetBinding(const TimelineTrack& track, Handle<Object> target) {
    _bindings[&track] = target;
    for (const auto& [built, mixer] : _mixers) {
        if (built.Get() == &track) {
            mixer->Binding = target;
        }
    }
}

Handle<Object> PlayableDirector::GetBinding(const TimelineTrack& track) const {
    if (const auto found = _bindings.find(&track); found != _bindings.end()) {
        return found->second;
    }
    if (const Handle<Node> node = GetNode().Find(track.Bind)) {
        return Handle<Object>::Lasting(node.Get());
    }
    throw std::runtime_error(
        fmt::format("The timeline of \"{}\" binds \"{}\", which is not there.", GetNode().Path(), track.Bind));
}

PlayableGraph& PlayableDirector::Graph() {
    if (!_graph) {
        RebuildGraph();
    }
    return *_graph;
}

void PlayableDirector::RebuildGraph() {
    if (const std::shared_ptr<PlayableGraph> old = std::exchange(_graph, nullptr)) {
        old->Stop();
    }
    std::vector<Ref<TimelineTrack>> tracks = _timeline ? _timeline->Tracks : std::vector<Ref<TimelineTrack>>();
    if (_timeline && _timeline->Keys.Clip) {
        tracks.emplace_back(Make<AnimationTrack>())->Clips.push_back({.Clip = _timeline->Keys.Clip});
    }
    const Ref<Playable> root = Make<TimelineRoot>();
    root->Duration = Duration();
    _mixers.clear();
    for (const Ref<TimelineTrack>& track : tracks) {
        const Ref<TrackMixer> mixer = track->Build(*this, root->Duration);
        mixer->Binding = GetBinding(*track);
        root->AddInput(mixer);
        _mixers.emplace_back(track, mixer);
    }
    _graph = std::make_shared<PlayableGraph>(root);
    CollectCues();
}

void PlayableDirector::CollectCues() {
    _cues.clear();
    if (_timeline) {
        for (const AnimationEvent& signal : _timeline->Signals) {
            _cues.push_back({.Time = signal.Time, .Signal = signal});
        }
        for (const Ref<TimelineTrack>& track : _timeline->Tracks) {
            for (const Ref<TimelineMarker>& marker : track->Markers) {
                _cues.push_back({.Time = marker->Time, .Marker = marker, .Track = track});
            }
        }
    }
    std::ranges::stable_sort(_cues, {}, &Cue::Time);
    SetTime(_time);
}

void PlayableDirector::WhenEnabled() {
    if (PlayOnAwake) {
        Play();
    }
}

/// Only the graph is told: whoever waits for the stop would otherwise run inside the destruction of this object.
void PlayableDirector::WhenDisabled() {
    if (_state != PlayState::Stopped) {
        _state = PlayState::Stopped;
        Loop::Post(Phase::Update, {this, [this] { OnStopped.Invoke(); }});
    }
    Stop();
}

void PlayableDirector::Update() {
    if (_state != PlayState::Playing) {
        return;
    }
    if (!Graph().Root().IsPlaying()) {
        Evaluate();
        return;
    }
    const float until = std::min(_time + FrameTime::Delta(), Graph().Root().Duration);
    while (_nextCue < _cues.size() && _cues[_nextCue].Time <= until) {
        const Cue cue = _cues[_nextCue++];
        ShowTime(cue.Time);
        Announce(cue);
        if (_state != PlayState::Playing || _time != cue.Time || !Graph().Root().IsPlaying()) {
            return;
        }
    }
    ShowTime(until);
    if (Graph().Root().IsDone()) {
        Stop();
    }
}

void PlayableDirector::ShowTime(float time) {
    Graph().Root().Time = time;
    for (const auto& [track, mixer] : _mixers) {
        track->Muted ? mixer->Pause() : mixer->Play();
    }
    std::shared_ptr(_graph)->Evaluate(time - std::exchange(_time, time));
}

void PlayableDirector::Announce(const Cue& cue) {
    if (cue.Signal) {
        OnSignal.Invoke(*cue.Signal);
        CallEventOperation(*cue.Signal, GetNode());
    } else if (!cue.Track->Muted) {
        OnMarker.Invoke(*cue.Marker);
        if (const Handle<Node> node = NodeOf(GetBinding(*cue.Track))) {
            for (const Handle<IMarkerReceiver>& receiver : node->GetComponents<IMarkerReceiver>()) {
                receiver->OnNotify(*cue.Marker);
            }
        }
    }
}

}
