/*
 * Steps an animation once a frame until its time runs out, its target goes or it is cancelled.
 */
#include "puzzle/mechanics/views/over_time.h"

#include "runtime/loop.h"

namespace Mahjong::Mechanics {

Task<bool> OverTime(Handle<Object> target, float seconds, CancellationToken ct, std::function<void(float)> step) {
    const auto mayGoOn = [&] { return target && !ct.IsCancelled(); };
    // With zero `seconds` the loop is skipped and `step` is never called.
    for (float elapsed = 0; elapsed < seconds && mayGoOn(); elapsed += FrameTime::Delta()) {
        step(elapsed / seconds);
        co_await NextFrame();
    }
    co_return mayGoOn();
}

}
