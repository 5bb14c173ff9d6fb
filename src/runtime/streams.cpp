/*
 * Runs every timer as a coroutine with one shared body, which waits on the loop for a due time,
 * ticks under a guard, and ends after one tick or once its callback tests false.
 */
#include "runtime/streams.h"

#include <algorithm>

namespace Pelagrin {

namespace {

enum class Repeat { No, Yes };

Task<> RunTicks(float seconds, Callback<> tick, TimeKind time, Phase phase, Repeat repeat) {
    constexpr double Tolerance = 1e-5;
    double due = FrameTime::Now(time);
    do {
        // Counting from the old due time keeps ticks from drifting, and the maximum drops missed
        // ones: with a period of 1, due at 1.0 and now at 3.5, the next is due at 3.5, not 2.0.
        due = std::max(due + seconds, FrameTime::Now(time));
        co_await WaitUntil([&] { return !tick || FrameTime::Now(time) >= due - Tolerance; }, {}, phase);
        RunGuarded([&] { tick(); });
    } while (tick && repeat == Repeat::Yes);
}

}

Subscription Interval(float seconds, Callback<> tick, FirstTick first, TimeKind time) {
    RunTicks(seconds, tick, time, Phase::Update, Repeat::Yes);
    if (first == FirstTick::AtOnce)
        tick();
    return tick.AsSubscription();
}

Subscription EveryFrame(Callback<> tick, Phase phase) {
    RunTicks(0, tick, TimeKind::Real, phase, Repeat::Yes);
    return tick.AsSubscription();
}

Subscription After(float seconds, Callback<> tick, TimeKind time) {
    RunTicks(seconds, tick, time, Phase::Update, Repeat::No);
    return tick.AsSubscription();
}

}
