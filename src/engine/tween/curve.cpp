/*
 * Turns keys or a named ease into a value over time, and reads and writes both as JSON. The
 * constructor does the preparation: it sorts the keys and fills in missing tangents, so that
 * evaluation is just a binary search and one cubic. A curve without keys falls back to its ease,
 * and the converter tells the two forms apart in the same way.
 */
#include "engine/tween/curve.h"

#include "engine/tween/motion_json.h"

#include <algorithm>
#include <span>
#include <utility>

namespace Pelagrin {
namespace {

float Slope(const CurveKey& from, const CurveKey& to) {
    return to.Time > from.Time ? (to.Value - from.Value) / (to.Time - from.Time) : 0;
}

/// The harmonic mean is flat at a peak and at most twice the gentler slope, which rules out overshoot.
float JoinSlopes(float before, float after) {
    // The product is positive just when both slopes have the same sign, which also keeps the
    // divisor from being zero. Slopes 1 and 3 give 2 * 3 / 4 = 1.5.
    return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

// Needs at least one key, already sorted. It reads only times and values, so the constructor can
// fill in tangents while it goes through the same keys.
float AutomaticTangent(std::span<const CurveKey> keys, size_t index, bool cyclic) {
    const size_t last = keys.size() - 1;
    if (last == 0) {
        return 0;
    }
    if (index > 0 && index < last) {
        return JoinSlopes(Slope(keys[index - 1], keys[index]), Slope(keys[index], keys[index + 1]));
    }
    const float opening = Slope(keys[0], keys[1]);
    const float closing = Slope(keys[last - 1], keys[last]);
    // Both ends get the same joined slope, as if the last key were followed by the second.
    if (cyclic && keys[0].Value == keys[last].Value) {
        return JoinSlopes(closing, opening);
    }
    return index == 0 ? opening : closing;
}

// Needs `from.Time` <= `time` < `to.Time`, so the span is never zero. The last term adds the
// tangents to a smoothstep and vanishes at both keys.
float Interpolate(const CurveKey& from, const CurveKey& to, float time) {
    const float span = to.Time - from.Time;
    const float t = (time - from.Time) / span;
    const float rise = to.Value - from.Value;
    if (to.Arrival) {
        return from.Value + rise * Evaluate(*to.Arrival, t);
    }
    const float u = 1 - t;
    const float bend = u * from.OutTangent.value_or(0) - t * to.InTangent.value_or(0);
    return from.Value + rise * t * t * (3 - 2 * t) + span * t * u * bend;
}

CurveKey ReadCurveKey(const Json& json) {
    const auto& items = MotionJson::ReadTuple(json, 2, 4, "[time, value]");
    CurveKey key{.Time = items[0].AsFloat(), .Value = items[1].AsFloat()};
    if (items.size() == 3 && items[2].IsString()) {
        key.Arrival = MotionJson::ReadEase(items[2]);
    } else if (items.size() > 2) {
        key.InTangent = items[2].AsFloat();
        // With three items the last is also the third, so one number serves as both tangents.
        key.OutTangent = items.back().AsFloat();
    }
    return key;
}

}

Curve::Curve(std::vector<CurveKey> keys, bool cyclic) : _keys(std::move(keys)) {
    // Keys of equal time keep their given order, which makes a jump: at that time the later one
    // counts.
    std::ranges::stable_sort(_keys, {}, &CurveKey::Time);
    for (size_t i = 0; i < _keys.size(); ++i) {
        CurveKey& key = _keys[i];
        key.InTangent = key.InTangent.value_or(AutomaticTangent(_keys, i, cyclic));
        key.OutTangent = key.OutTangent.value_or(*key.InTangent);
    }
}

Curve Curve::Constant(float value) {
    return Curve(std::vector<CurveKey>{{.Time = 0, .Value = value}});
}

float Curve::Evaluate(float time) const {
    if (_keys.empty()) {
        // Qualified because the member function hides the free one.
        return Pelagrin::Evaluate(_ease, time);
    }
    const auto next = std::ranges::upper_bound(_keys, time, {}, &CurveKey::Time);
    if (next == _keys.begin()) {
        return _keys.front().Value;
    }
    return next == _keys.end() ? _keys.back().Value : Interpolate(*(next - 1), *next, time);
}

void JsonConverter<Curve>::Read(Curve& value, const Json& json, JsonReader&) {
    if (json.IsString()) {
        value = MotionJson::ReadEase(json);
    } else if (json.IsNumber()) {
        value = Curve::Constant(json.AsFloat());
    } else {
        std::vector<CurveKey> keys;
        for (const Json& key : json.Items()) {
            keys.push_back(ReadCurveKey(key));
        }
        // An empty array leaves no keys, and so gives the linear ease.
        value = Curve(std::move(keys));
    }
}

Json JsonConverter<Curve>::Write(const Curve& value, JsonWriter&) {
    Json json = value.Keys().empty() ? Json(ToString(value.NamedEase())) : Json::Array();
    for (const CurveKey& key : value.Keys()) {
        json.Push(key.Arrival
                      ? Json::Array({key.Time, key.Value, ToString(*key.Arrival)})
                      : Json::Array({key.Time, key.Value, key.InTangent.value_or(0), key.OutTangent.value_or(0)}));
    }
    return json;
}

}
