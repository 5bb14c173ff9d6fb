/*
 * Turns a timeline's tracks and clips into playables and works out when each acts. Build asks the
 * track for a mixer and gives it one input for each clip, in the same order, so one index names a
 * clip and its input alike. DriveInputs sets the inputs from the mixer's own Time, and
 * ProcessFrame of the activation and animation mixers applies the result to the bound node.
 * Durations are gathered from clips and markers up through the sub-tracks to the timeline.
 */
#include "engine/timeline/timeline.h"

#include "engine/clips/clip_binding.h"
#include "engine/clips/clip_reader.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable_director.h"

namespace Pelagrin {

namespace {

class ActivationMixer : public TrackMixer {
    void ProcessFrame(const FrameData& frame) override {
        if (const Handle<Node> node = NodeOf(frame.Binding)) {
            bool any = false;
            for (size_t i = 0; i < Clips().size(); ++i) {
                any = any || IsClipActive(i);
            }
            node->SetActive(any);
        }
    }
};

class AnimationMixer : public TrackMixer {
    void ProcessFrame(const FrameData& frame) override {
        const Handle<Node> node = NodeOf(frame.Binding);
        if (!node || Clips().empty()) {
            return;
        }
        // Clips are bound anew only when the node changes; _bound runs parallel to Clips().
        if (std::exchange(_node, node) != node) {
            _bound.clear();
            for (const TimelineClip& clip : Clips()) {
                _bound.push_back(_binder.Bind(clip.Clip, *node));
            }
        }
        // Every clip that has begun is shown, so that the pose depends on the time alone, however it was reached.
        for (size_t i = 0; i < Clips().size(); ++i) {
            const TimelineClip& clip = Clips()[i];
            if (i == 0 || Time >= clip.Start) {
                const float time = ClipInput(i).Time;
                const bool repeats = clip.Clip.Loops() && clip.Clip.Length() > 0;
                // The first clip applies in full, even before its start. Later ones rise in a
                // straight line: with Start 2 and EaseIn 0.5, the weight at 2.25 is 0.5. The
                // input's own Weight plays no part here.
                const float weight = i > 0 && clip.EaseIn > 0 ? Clamp01((Time - clip.Start) / clip.EaseIn) : 1;
                _bound[i].Apply(repeats ? Repeat(time, clip.Clip.Length()) : time, weight);
            }
        }
    }

    Handle<Node> _node;
    ClipBinder _binder;
    std::vector<BoundClip> _bound;
};

void AddOutputTracks(const std::vector<Ref<TimelineTrack>>& tracks, std::vector<Ref<TimelineTrack>>& all) {
    for (const Ref<TimelineTrack>& track : tracks) {
        if (track) {
            all.push_back(track);
            AddOutputTracks(track->SubTracks, all);
        }
    }
}

}

REGISTER_TYPE(Timeline);
REGISTER_TYPE(TimelineTrack);
REGISTER_TYPE(ActivationTrack);
REGISTER_TYPE(AnimationTrack);
REGISTER_TYPE(TimelineMarker);

namespace Detail {

// Takes the object itself if it fits, or else the first fitting component on its node.
Handle<Object> ResolveExposed(const Handle<Object>& found, bool (*is)(Object&)) {
    if (!found) {
        return nullptr;
    }
    if (is(*found)) {
        return found;
    }
    if (const Handle<Node> node = NodeOf(found)) {
        return BindingComponent(*node, is);
    }
    return nullptr;
}

}

Handle<Object> BindingComponent(Node& node, bool (*is)(Object&)) {
    for (const Ref<Component>& component : node.Components()) {
        if (is(*component)) {
            return Handle<Object>(component.Get());
        }
    }
    return nullptr;
}

float TimelineClip::Length() const {
    // Tests whether a value is present, not what it is, so a Duration of 0 counts as given.
    if (Duration) {
        return *Duration;
    }
    if (Asset) {
        if (const std::optional<float> natural = Asset->NaturalDuration()) {
            return *natural;
        }
    }
    return Clip.Length();
}

float TimelineClip::WeightAt(float time) const {
    if (Asset && !HasCap(Asset->Caps(), ClipCaps::Blending)) {
        return 1;
    }
    const float rise = EaseIn > 0 ? Evaluate(Ease::InOutSine, (time - Start) / EaseIn) : 1;
    const float fall = EaseOut > 0 ? Evaluate(Ease::InOutSine, (End() - time) / EaseOut) : 1;
    // The eases multiply where they overlap: a clip of length 1 that eases in over 1 and out over
    // 1 has 0.5 times 0.5, so 0.25, at its middle.
    return rise * fall;
}

// The end is exclusive, so of two clips from 0 to 2 and from 2 to 4 only the second is active at
// 2. In a timeline of length 4 it is still active at 4.
bool TrackMixer::IsClipActive(size_t index) const {
    const TimelineClip& clip = _clips[index];
    // A clip that lasts to the end of the timeline is part of its last frame.
    return Time >= clip.Start && (Time < clip.End() || clip.End() >= Duration);
}

void TrackMixer::DriveInputs(const FrameData&) {
    for (size_t i = 0; i < _clips.size(); ++i) {
        const TimelineClip& clip = _clips[i];
        Playable& input = ClipInput(i);
        const bool runs = IsClipActive(i);
        input.Speed = clip.Speed;
        // Clips that do not run get their time too, as AnimationMixer reads it from those that
        // have ended. The max keeps the clamp's bounds in order when the input's Duration is below
        // ClipIn.
        input.Time = std::clamp(clip.LocalTime(Time), clip.ClipIn, std::max(input.Duration, clip.ClipIn));
        input.Weight = runs ? clip.WeightAt(Time) : 0;
        SetRunByParent(input, runs);
    }
}

Handle<Object> TimelineTrack::BindingFor(Node& node) const {
    return Handle<Object>::Lasting(&node);
}

Ref<TrackMixer> TimelineTrack::Build(PlayableGraph& graph, PlayableDirector& director, float duration) {
    Ref<TrackMixer> mixer = CreateMixer(graph, director);
    mixer->Duration = duration;
    mixer->_clips = Clips;
    mixer->_track = Ref<TimelineTrack>(this);
    for (const TimelineClip& clip : Clips) {
        Ref<Playable> input = clip.Asset ? clip.Asset->CreatePlayable(graph, director, clip) : nullptr;
        if (!input) {
            // A plain playable fills the place of a clip without an asset, or whose asset gives
            // null, so that inputs and clips keep the same indices.
            input = Make<Playable>();
        }
        input->Duration = std::max(clip.LocalEnd(), clip.ClipIn);
        mixer->AddInput(input);
    }
    return mixer;
}

float TimelineTrack::End() const {
    float end = 0;
    for (const TimelineClip& clip : Clips) {
        end = std::max(end, clip.End());
    }
    for (const Ref<TimelineMarker>& marker : Markers) {
        end = std::max(end, marker->Time);
    }
    for (const Ref<TimelineTrack>& track : SubTracks) {
        end = std::max(end, track->End());
    }
    return end;
}

Ref<TrackMixer> TimelineTrack::CreateMixer(PlayableGraph&, PlayableDirector&) {
    return Make<TrackMixer>();
}

Ref<TrackMixer> ActivationTrack::CreateMixer(PlayableGraph&, PlayableDirector&) {
    return Make<ActivationMixer>();
}

Ref<TrackMixer> AnimationTrack::CreateMixer(PlayableGraph&, PlayableDirector&) {
    return Make<AnimationMixer>();
}

float Timeline::Duration() const {
    float end = Keys.Clip.Length();
    for (const AnimationEvent& signal : Signals) {
        end = std::max(end, signal.Time);
    }
    for (const Ref<TimelineTrack>& track : Tracks) {
        end = std::max(end, track->End());
    }
    // A given Length wins even when it is shorter: if the last clip ends at 5 and Length is 4, the
    // director plays to 4 and cues after that do not fire.
    return Length.value_or(end);
}

std::vector<Ref<TimelineTrack>> Timeline::OutputTracks() const {
    std::vector<Ref<TimelineTrack>> all;
    AddOutputTracks(Tracks, all);
    return all;
}

void JsonConverter<TimelineKeys>::Read(TimelineKeys& value, const Json& json, JsonReader& reader) {
    // The keys are wrapped in an object under "tracks", so that the converter for whole clips can
    // read them.
    JsonConverter<AnimationClip>::Read(value.Clip, Json::Object({{"tracks", json}}), reader);
}

Json JsonConverter<TimelineKeys>::Write(const TimelineKeys&, JsonWriter&) {
    return TemplateValue();
}

void JsonConverter<AnimationEvent>::Read(AnimationEvent& value, const Json& json, JsonReader&) {
    value = ReadEvent(json);
}

Json JsonConverter<AnimationEvent>::Write(const AnimationEvent& value, JsonWriter&) {
    return Json::Array({value.Time, value.Name, value.Argument});
}

}
