/*
 * Animates a reward count that fades in, grows and rises at once, then fades out; the component
 * version removes its node afterwards.
 */
#include "game/components/rewards/rising_count.h"

#include "engine/tween/tween.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

REGISTER_TYPE(ResourceCountTextVisual);

Task<> RiseCount(Handle<Text> label, int count, RiseTimes times, CancellationToken token) {
    constexpr float Height = 200;
    label->SetText(Format("+{0}", count));
    Tweens::Fade(label, 1, times.FadeIn);
    Tweens::LocalMoveY(label->GetNode(), Height, times.Full);
    Tweens::Scale(label->GetNode(), 1, times.Grow);

    const CancellationSource ended(token, label->DestroyToken());
    // The tweens above run unawaited during this wait. With Full at 1.2 seconds it lasts 0.8, and
    // the fade takes the remaining 0.4.
    co_await Delay(times.Full * 2 / 3, ended.Token());
    co_await Tweens::Fade(label, 0, times.Full / 3).Wait(ended.Token(), OnCancel::Throw);
}

Task<> ResourceCountTextVisual::Play(int count, float fullDuration, float minDelayTime, CancellationToken token) {
    const RiseTimes times{.Full = fullDuration, .FadeIn = fullDuration / 4, .Grow = minDelayTime / 5};
    // SuppressCancellation yields true when cancelled, and then the node is left alone.
    if (!co_await SuppressCancellation(RiseCount(_countText, count, times, token)))
        GetNode().Destroy();
}

}
