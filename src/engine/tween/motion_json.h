#pragma once

#include "engine/tween/ease.h"
#include "runtime/json.h"
#include "runtime/math.h"

#include <initializer_list>

/// Reads the small values that animation files are made of. Mistakes throw `JsonError` with the line.
namespace Pelagrin::MotionJson {

[[noreturn]] void Fail(const Json& where, const std::string& message);

/// Fails unless `json` is an object with no members but these.
void RequireFields(const Json& json, std::string_view what, std::initializer_list<std::string_view> known);
/// The items of an array of `least` to `most` of them; `form` shows the author what was expected.
const std::vector<Json>& ReadTuple(const Json& json, size_t least, size_t most, std::string_view form);

Ease ReadEase(const Json& json);
/// [x, y], or one number for both.
Vec2 ReadVec2(const Json& json);
Color ReadColor(const Json& json);

}
