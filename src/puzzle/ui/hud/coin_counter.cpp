/*
 * Counts coins as they land and makes the icon and number swell. ShakeCoin adds its reward at once
 * but starts a Pop only if none is playing, so coins in quick succession share one; Pop then hands
 * over to Settle, which restores size and place. Both run on one token, which is replaced to cut
 * them short.
 */
#include "puzzle/ui/hud/coin_counter.h"

#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "runtime/loop.h"
#include "runtime/saturating.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(CoinCounterCounterView);

namespace {
constexpr float SettleTime = 0.1f;
}

void CoinCounterCounterView::AddToCounter(float reward) {
    // Each reward is rounded by itself, so two of 0.4 add nothing. The sum stops at the integer
    // limit instead of wrapping.
    _coinsCount = Saturating::Add(_coinsCount, RoundToInt(reward));
    _counter->SetText(std::to_string(_coinsCount));
}

void CoinCounterCounterView::ShakeCoin(float progress, float coinShake, int reward) {
    AddToCounter(static_cast<float>(reward));
    if (!_playingAnimation)
        Pop(_animationCts.Token());
}

void CoinCounterCounterView::Destory() {
    _animationCts.Cancel();
    GetNode().Destroy();
}

void CoinCounterCounterView::CancelRealCoinsUpdateToken() {
    _animationCts.Restart(DestroyToken());
    _playingAnimation = false;
}

void CoinCounterCounterView::WhenCreated() {
    // Taken before any shake, as this is the place Settle returns the icon to.
    _coinIconStartPosition = _coinIcon->AnchoredPosition();
    _animationCts.Restart(DestroyToken());
}

Task<> CoinCounterCounterView::Pop(CancellationToken ct) {
    _playingAnimation = true;
    const float scale = 1 + _scalePower;
    co_await WhenAll(Tweens::Scale(_coinIcon, scale, _animationTime).SetEase(_scaleCurve).Wait(ct),
                     Tweens::ShakePosition(_coinIcon, _animationTime, {_shakePower, _shakePower, 0}, 3, 2).Wait(ct),
                     Tweens::Scale(_counter->GetNode(), scale, _animationTime).SetEase(_scaleCurve).Wait(ct));
    // Whoever cancelled has dealt with the flag, and a newer pop may have raised it again;
    // clearing it here would let another pop start on top of that one.
    if (ct.IsCancelled())
        co_return;
    _playingAnimation = false;
    Settle(ct);
}

Task<> CoinCounterCounterView::Settle(CancellationToken ct) {
    co_await Delay(SettleTime, ct);
    Tweens::AnchoredMove(_coinIcon, _coinIconStartPosition, SettleTime).Wait(ct);
    Tweens::Scale(_coinIcon, 1, SettleTime).Wait(ct);
    Tweens::Scale(_counter->GetNode(), 1, SettleTime).Wait(ct);
}

}
