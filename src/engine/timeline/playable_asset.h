#pragma once

#include "engine/timeline/playable.h"

#include <optional>

namespace Pelagrin {

class PlayableDirector;
struct TimelineClip;

/// What a clip of its kind can do with its timing.
enum class ClipCaps : uint8_t {
    None = 0,
    /// Eases in and out: its weight rises and falls.
    Blending = 1,
    ClipIn = 2,
    SpeedMultiplier = 4,
    Looping = 8,
    All = 15,
};

constexpr ClipCaps operator|(ClipCaps a, ClipCaps b) {
    return static_cast<ClipCaps>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasCap(ClipCaps caps, ClipCaps cap) {
    return (static_cast<uint8_t>(caps) & static_cast<uint8_t>(cap)) != 0;
}

/// What a clip of a custom kind holds: shared data, named in content by its "$type". Each graph that plays it makes
/// a playable of its own from it, copying what it needs, and resolves its exposed references there.
class PlayableAsset : public virtual Object {
public:
    /// Null makes the clip play nothing.
    virtual Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director,
                                         const TimelineClip& clip) = 0;
    /// The length of a new clip of it when the clip gives none.
    virtual std::optional<float> NaturalDuration() const { return std::nullopt; }
    virtual ClipCaps Caps() const { return ClipCaps::All; }
};

}
