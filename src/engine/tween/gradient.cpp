/*
 * Blends colours between timed keys and converts them to and from JSON. Reading accepts several
 * short forms but reduces them all to sorted keys, the order that the binary search in `Evaluate`
 * depends on. Writing uses the timed form alone.
 */
#include "engine/tween/gradient.h"

#include <algorithm>

namespace Pelagrin {

Color Gradient::Evaluate(float time) const {
    if (Keys.empty()) {
        return {1, 1, 1, 1};
    }
    // The next key is strictly later than `time`, so the division below is never by zero, and two
    // keys at one time make a hard edge.
    const auto next = std::ranges::upper_bound(Keys, time, {}, &GradientKey::Time);
    if (next == Keys.begin()) {
        return Keys.front().Value;
    }
    const GradientKey& previous = *(next - 1);
    if (next == Keys.end()) {
        return previous.Value;
    }
    return Lerp(previous.Value, next->Value, (time - previous.Time) / (next->Time - previous.Time));
}

void JsonConverter<Gradient>::Read(Gradient& value, const Json& json, JsonReader& reader) {
    value.Keys.clear();
    if (json.IsString()) {
        value.Keys.push_back({0, reader.Read<Color>(json)});
        return;
    }
    // Three colours lie at 0, 0.5 and 1. The lower bound of 1 covers lists of one or none.
    const float spacing = 1 / std::max(static_cast<float>(json.Items().size()) - 1, 1.0f);
    for (const Json& key : json.Items()) {
        if (key.IsArray() && key.Items().size() == 2 && key.Items()[0].IsNumber()) {
            value.Keys.push_back({key.Items()[0].AsFloat(), reader.Read<Color>(key.Items()[1])});
        } else {
            // The place counts every key read so far, timed ones included.
            value.Keys.push_back({spacing * static_cast<float>(value.Keys.size()), reader.Read<Color>(key)});
        }
    }
    std::ranges::stable_sort(value.Keys, {}, &GradientKey::Time);
}

Json JsonConverter<Gradient>::Write(const Gradient& value, JsonWriter& writer) {
    Json json = Json::Array();
    for (const GradientKey& key : value.Keys) {
        json.Push(Json::Array({key.Time, writer.Write(key.Value)}));
    }
    return json;
}

}
