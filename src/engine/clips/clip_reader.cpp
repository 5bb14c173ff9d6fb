/*
 * Reads a clip from JSON in stages. The keys of a track become raw pairs of time and value, which
 * then turn into one curve for each number, or into texts for pictures. The length is settled
 * last, because it may depend on the tracks and events. Raw keys point into the JSON, which must
 * therefore stay in place while a track is read.
 */
#include "engine/clips/clip_reader.h"

#include "engine/tween/motion_json.h"

#include <fmt/format.h>

#include <algorithm>

namespace Pelagrin {
namespace {

using namespace MotionJson;

struct RawKey {
    float Time = 0;
    const Json* Value = nullptr;
    std::optional<Ease> Arrival = {};
};

/// A track without keys is a value that holds throughout.
std::vector<RawKey> ReadKeys(const Json& json) {
    // The first item decides: [10, 20] is a constant vector, held by a single key at time 0, while
    // [[0, 10], [2, 20]] is two keys.
    if (!json.IsArray() || json.Items().empty() || !json.Items().front().IsArray()) {
        return {{0, &json}};
    }
    std::vector<RawKey> keys;
    for (const Json& key : json.Items()) {
        const auto& items = ReadTuple(key, 2, 3, "[time, value] or [time, value, \"Ease\"]");
        // Equal times are allowed, so two keys may share a moment.
        if (!keys.empty() && items[0].AsFloat() < keys.back().Time) {
            Fail(key, "keys must be in order of time");
        }
        keys.push_back({items[0].AsFloat(), &items[1]});
        // A switch has nothing between off and on, so it steps, even if the key names an ease.
        if (items[1].IsBool()) {
            keys.back().Arrival = Ease::Step;
        } else if (items.size() == 3) {
            keys.back().Arrival = ReadEase(items[2]);
        }
    }
    return keys;
}

std::vector<float> ReadNumbers(const Json& value) {
    if (value.IsBool()) {
        return {value.AsBool() ? 1.0f : 0.0f};
    }
    if (value.IsNumber()) {
        return {value.AsFloat()};
    }
    if (value.IsString()) {
        // Text is taken as a colour and always gives four numbers.
        const Color color = ReadColor(value);
        return {color.R, color.G, color.B, color.A};
    }
    std::vector<float> numbers;
    for (const Json& item : ReadTuple(value, 1, 4, "up to four numbers")) {
        numbers.push_back(item.AsFloat());
    }
    return numbers;
}

/// A single number among vectors stands for all their parts, so a scale can go from 1 to [1.2, 0.8].
std::vector<Curve> ReadChannels(const std::vector<RawKey>& keys) {
    std::vector<std::vector<float>> values;
    size_t width = 0;
    for (const RawKey& key : keys) {
        // The width is that of the widest key, so it must be known for all keys before any curve
        // is built.
        width = std::max(width, values.emplace_back(ReadNumbers(*key.Value)).size());
    }
    std::vector<Curve> channels;
    for (size_t channel = 0; channel < width; ++channel) {
        std::vector<CurveKey> curve;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (values[i].size() != 1 && values[i].size() != width) {
                Fail(*keys[i].Value, fmt::format("expected {} numbers, like the track's other keys", width));
            }
            // A lone number serves every channel. Keys of 1 and [1.2, 0.8] have a width of 2 and
            // make two curves, one from 1 to 1.2 and one from 1 to 0.8.
            const float value = values[i][std::min(channel, values[i].size() - 1)];
            curve.push_back({.Time = keys[i].Time, .Value = value, .Arrival = keys[i].Arrival});
        }
        channels.emplace_back(std::move(curve), true);
    }
    return channels;
}

KeyTrack ReadTrack(const std::string& address, const Json& json) {
    // The last colon divides the address, so the target may itself contain colons. Without one,
    // the target is empty and the whole address is the property.
    const size_t colon = address.rfind(':');
    KeyTrack track;
    track.Target = colon == std::string::npos ? "" : address.substr(0, colon);
    track.Property = colon == std::string::npos ? address : address.substr(colon + 1);
    track.Line = json.Line();

    const std::vector<RawKey> keys = ReadKeys(json);
    // Only the times and names of picture keys are kept; an ease on them has no effect.
    if (track.Property == "sprite") {
        for (const RawKey& key : keys) {
            track.Texts.push_back({key.Time, key.Value->AsString()});
        }
    } else {
        track.Channels = ReadChannels(keys);
    }
    return track;
}

// Needs the events already sorted, as it takes the last one for the latest. The channels of a
// track share their key times, so the first one speaks for all.
float LastTime(const ClipData& clip) {
    float last = clip.Events.empty() ? 0 : clip.Events.back().Time;
    for (const KeyTrack& track : clip.Tracks) {
        last = std::max(last, track.Texts.empty() ? track.Channels.front().Duration() : track.Texts.back().Time);
    }
    return last;
}

}

AnimationEvent ReadEvent(const Json& json) {
    const auto& items = ReadTuple(json, 2, 3, "[time, \"Name\"]");
    return {items[0].AsFloat(), items[1].AsString(), items.size() == 3 ? items[2] : Json()};
}

ClipData ReadClip(const Json& json, std::string name) {
    RequireFields(json, "a clip", {"name", "length", "loop", "tracks", "events"});
    ClipData clip;
    clip.Name = json.Find("name") ? json.At("name").AsString() : std::move(name);
    clip.Loop = json.Find("loop") && json.At("loop").AsBool();
    if (const Json* tracks = json.Find("tracks")) {
        for (const auto& [address, keys] : tracks->Members()) {
            clip.Tracks.push_back(ReadTrack(address, keys));
        }
    }
    if (const Json* events = json.Find("events")) {
        std::ranges::transform(events->Items(), std::back_inserter(clip.Events), ReadEvent);
        // Stable, so that events at the same time are sent in the order in which they were
        // written.
        std::ranges::stable_sort(clip.Events, {}, &AnimationEvent::Time);
    }
    clip.Length = json.Find("length") ? json.At("length").AsFloat() : LastTime(clip);
    // This can only be true of a written length, since `LastTime` is never less than the last
    // event's time. The field is therefore there for the error to point at.
    if (clip.Length < (clip.Events.empty() ? 0 : clip.Events.back().Time)) {
        Fail(json.At("length"), "the clip ends before its last event");
    }
    return clip;
}

}
