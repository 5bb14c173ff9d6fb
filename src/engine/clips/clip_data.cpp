/*
 * Finds which text holds and which events fall due at given times, relying on keys and events
 * being sorted by time.
 */
#include "engine/clips/clip_data.h"

#include <algorithm>

namespace Pelagrin {

// With keys at 0 and 2, time 1.9 gives 0 and time 2 gives 1. A time before the first key also
// gives 0.
size_t KeyTrack::TextIndexAt(float time) const {
    const auto next = std::ranges::upper_bound(Texts, time, {}, &TextKey::Time);
    return next == Texts.begin() ? 0 : static_cast<size_t>(next - Texts.begin()) - 1;
}

std::vector<const AnimationEvent*> ClipData::EventsBetween(float after, float until, bool loop) const {
    std::vector<const AnimationEvent*> due;
    const bool repeats = loop && Length > 0 && !Events.empty();
    // Begins a pass early, so that rounding in the division cannot lose an event; the test on
    // `time` drops the extras.
    const int firstPass = repeats ? std::max(static_cast<int>(after / Length) - 1, 0) : 0;
    const int lastPass = repeats ? static_cast<int>(until / Length) : 0;
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& event : Events) {
            const float time = static_cast<float>(pass) * Length + event.Time;
            if (time > after && time <= until) {
                due.push_back(&event);
            }
        }
    }
    return due;
}

}
