#pragma once

#include "engine/clips/clip_data.h"

namespace Pelagrin {

class Json;

/// Reads {"length", "loop", "tracks", "events"}; docs/animation.md has the format. Mistakes throw `JsonError`.
ClipData ReadClip(const Json& json, std::string name = {});

/// A list of [time, "Name"], each with an optional number or text after it; in order of time.
std::vector<AnimationEvent> ReadEvents(const Json& json);

}
