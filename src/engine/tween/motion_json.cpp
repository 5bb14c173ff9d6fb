/*
 * Shared checks for reading animation JSON, which turn wrong input into a `JsonError` that names
 * the problem and its line. All of the messages written here go through `Fail`, which never
 * returns, so the readers need no result after it.
 */
#include "engine/tween/motion_json.h"

#include "runtime/serialization.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace Pelagrin::MotionJson {

void Fail(const Json& where, const std::string& message) {
    throw JsonError(message, where.Line());
}

void RequireFields(const Json& json, std::string_view what, std::initializer_list<std::string_view> known) {
    for (const auto& [name, value] : json.Members()) {
        if (std::ranges::find(known, name) == known.end()) {
            // Reports the line of the offending value, not that of the whole object.
            Fail(value, fmt::format("unknown field \"{}\" in {} (it has {})", name, what, fmt::join(known, ", ")));
        }
    }
}

// The result is a reference, so `json` must outlive its use.
const std::vector<Json>& ReadTuple(const Json& json, size_t least, size_t most, std::string_view form) {
    if (!json.IsArray() || json.Items().size() < least || json.Items().size() > most) {
        Fail(json, fmt::format("expected {}, found {}", form, json.Dump()));
    }
    return json.Items();
}

Ease ReadEase(const Json& json) {
    if (const auto ease = ParseEnum<Ease>(json.AsString())) {
        return *ease;
    }
    Fail(json, fmt::format("unknown ease \"{}\"", json.AsString()));
}

Vec2 ReadVec2(const Json& json) {
    if (json.IsNumber()) {
        return Vec2(json.AsFloat());
    }
    const auto& items = ReadTuple(json, 2, 2, "[x, y]");
    return {items[0].AsFloat(), items[1].AsFloat()};
}

Color ReadColor(const Json& json) {
    Color color;
    JsonReader reader;
    // The converter's own error is replaced by one that quotes the value; exceptions of other
    // types pass through.
    try {
        JsonConverter<Color>::Read(color, json, reader);
    } catch (const JsonError&) {
        Fail(json, json.Dump() + " is no colour");
    }
    return color;
}

}
