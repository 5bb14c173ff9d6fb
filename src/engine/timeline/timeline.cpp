#include "engine/timeline/timeline.h"

#include "engine/clips/clip_binding.h"
#include "engine/clips/clip_reader.h"
#include "engine/timeline/playable_director.h"

namespace Pelagrin {

namespace {

class ActivationMixer : public TrackMixer {
    void ProcessFrame(const FrameData& frame) override {
        if (const Handle<Node> node = NodeOf(frame.Binding)) {
            node->SetActive(
                std::ranges::any_of(Inputs(), [](const Ref<Playable>& input) { return input->IsPlaying(); }));
        }
    }
};

class AnimationMixer : public TrackMixer {
    void ProcessFrame(const FrameData& frame) override {
        const Handle<Node> node = NodeOf(frame.Binding);
        if (!node || Clips().empty()) {
            return;
        }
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
                const float time = Inputs()[i]->Time;
                const bool repeats = clip.Clip.Loops() && clip.Clip.Length() > 0;
                const float weight = i > 0 && clip.EaseIn > 0 ? Clamp01(time / clip.EaseIn) : 1;
                _bound[i].Apply(repeats ? Repeat(time, clip.Clip.Length()) : time, weight);
            }
        }
    }

    Handle<Node> _node;
    ClipBinder _binder;
    std::vector<BoundClip> _bound;
};

}

REGISTER_TYPE(Timeline);
REGISTER_TYPE(TimelineTrack);
REGISTER_TYPE(ActivationTrack);
REGISTER_TYPE(AnimationTrack);

float TimelineClip::WeightAt(float time) const {
    const float rise = EaseIn > 0 ? Evaluate(Ease::InOutSine, (time - Start) / EaseIn) : 1;
    const float fall = EaseOut > 0 ? Evaluate(Ease::InOutSine, (End() - time) / EaseOut) : 1;
    return rise * fall;
}

void TrackMixer::DriveInputs(const FrameData&) {
    for (size_t i = 0; i < _clips.size(); ++i) {
        const TimelineClip& clip = _clips[i];
        Playable& input = *Inputs()[i];
        // A clip that lasts to the end of the timeline is part of its last frame.
        const bool runs = Time >= clip.Start && (Time < clip.End() || clip.End() >= Duration);
        input.Time = std::clamp(Time - clip.Start, 0.0f, input.Duration);
        input.Weight = runs ? clip.WeightAt(Time) : 0;
        runs ? input.Play() : input.Pause();
    }
}

Ref<TrackMixer> TimelineTrack::Build(PlayableDirector& director, float duration) {
    Ref<TrackMixer> mixer = CreateMixer(director);
    mixer->Duration = duration;
    mixer->_clips = Clips;
    for (const TimelineClip& clip : Clips) {
        Ref<Playable> input = clip.Asset ? clip.Asset->CreatePlayable(director) : nullptr;
        if (!input) {
            input = Make<Playable>();
        }
        input->Duration = std::max(clip.Length(), 0.0f);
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
    return end;
}

Ref<TrackMixer> TimelineTrack::CreateMixer(PlayableDirector&) {
    return Make<TrackMixer>();
}

Ref<TrackMixer> ActivationTrack::CreateMixer(PlayableDirector&) {
    return Make<ActivationMixer>();
}

Ref<TrackMixer> AnimationTrack::CreateMixer(PlayableDirector&) {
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
    return Length.value_or(end);
}

void JsonConverter<TimelineKeys>::Read(TimelineKeys& value, const Json& json, JsonReader& reader) {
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
