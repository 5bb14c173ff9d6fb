#pragma once

#include "engine/clips/clip_data.h"

namespace Pelagrin {

class Json;

/// Reads {"length", "loop", "tracks", "events"}; docs/animation.md has the format. Mistakes throw `JsonError`.
ClipData ReadClip(const Json& json, std::string name = {});

/// [time, "Name"], with an optional argument after it.
AnimationEvent ReadEvent(const Json& json);

}
