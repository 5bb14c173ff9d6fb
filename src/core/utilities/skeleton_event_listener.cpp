/*
 * Builds filters for animation events and the listener that applies them. The constructor
 * subscribes to the skeleton's events, and one that arrives while the listener is enabled and
 * passes the filter is raised again through the listener's own event.
 */
#include "core/utilities/skeleton_event_listener.h"

namespace Pelagrin::Game::Utilities {

EventFilter EventFilters::ByPrefix(std::string prefix) {
    return [prefix](const AnimationEvent& event) { return event.Name.starts_with(prefix); };
}

EventFilter EventFilters::ByName(std::string name) {
    return [name](const AnimationEvent& event) { return event.Name == name; };
}

EventFilter EventFilters::ByTime(float time) {
    return [time](const AnimationEvent& event) { return Approximately(event.Time, time); };
}

SkeletonEventListener::SkeletonEventListener(Borrowed<SkeletonAnimation> skeleton, EventFilter filter)
    : _filter(std::move(filter)) {
    // Without a skeleton nothing is subscribed, and the listener stays silent.
    if (!skeleton)
        return;
    skeleton->State().OnEvent.Subscribe(this, [this](TrackEntry& entry, const AnimationEvent& event) {
        if (Enabled && Test(event))
            Event.Invoke(entry, event);
    });
}

}
