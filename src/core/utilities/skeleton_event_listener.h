/*
 * Declares a listener that raises chosen skeleton events again, and ready-made filters by name
 * prefix, exact name or approximate time; any other predicate over an event serves as well.
 */
#pragma once

#include "engine/skeleton/skeleton_animation.h"

namespace Pelagrin::Game::Utilities {

using EventFilter = std::function<bool(const AnimationEvent&)>;

struct EventFilters {
    static EventFilter ByPrefix(std::string prefix);
    static EventFilter ByName(std::string name);
    static EventFilter ByTime(float time);
};

/// Passes on those events of a skeleton that its filter accepts.
class SkeletonEventListener final : public IDisposable {
public:
    explicit SkeletonEventListener(Borrowed<SkeletonAnimation> skeleton, EventFilter filter = {});

    Pelagrin::Event<TrackEntry&, const AnimationEvent&> Event;
    bool Enabled = true;

    // Takes effect from the next event, since the filter is consulted as each one arrives.
    void SetFilter(EventFilter filter) { _filter = std::move(filter); }
    // An empty filter, the constructor's default, accepts every event.
    bool Test(const AnimationEvent& event) const { return !_filter || _filter(event); }
    void Dispose() override { EndSubscriptions(); }

private:
    EventFilter _filter;
};

}
