#pragma once

#include "engine/tween/curve.h"

#include <string>
#include <vector>

namespace Pelagrin {

struct TextKey {
    float Time = 0;
    std::string Text;
};

/// The keys of one property of one target: "Panel/Icon:scale".
struct KeyTrack {
    std::string Target;
    std::string Property;
    /// One curve for each number of the value: one for a float or a switch, two or three for a vector, four for a
    /// colour.
    std::vector<Curve> Channels;
    /// In place of channels, for pictures.
    std::vector<TextKey> Texts;
    /// In the file that it was read from.
    int Line = 0;

    /// Which text holds at `time`.
    size_t TextIndexAt(float time) const;
};

struct AnimationEvent {
    float Time = 0;
    std::string Name;
    /// A number, switch or text that the event carries, or null.
    Json Argument;
};

/// Keys and events over a length of time: what scene clips and skeletal animations are both made of.
struct ClipData {
    std::string Name;
    float Length = 0;
    bool Loop = false;
    std::vector<KeyTrack> Tracks;
    /// In order of time.
    std::vector<AnimationEvent> Events;
    /// The file and place it was read from, for errors that only show when it is bound.
    std::string Origin;

    /// The events of the times in (`after`, `until`], in order, over as many passes as that covers when it loops.
    /// A negative `after` takes in the events at the very start.
    std::vector<const AnimationEvent*> EventsBetween(float after, float until, bool loop) const;
};

}
