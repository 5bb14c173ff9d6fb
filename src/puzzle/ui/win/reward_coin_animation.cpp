/*
 * Sends coins one after another from the button to the counter, where each arrival makes the
 * counter pulse. The first arrival also starts the counting of the text, so the sum does not wait
 * for the last coin.
 */
#include "puzzle/ui/win/reward_coin_animation.h"

#include "core/effects/resource_fly.h"
#include "core/extensions/animation_extensions.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "runtime/loop.h"
#include "runtime/saturating.h"

namespace Mahjong::UI {

namespace {

constexpr int Coins = 5;
constexpr float CoinInterval = 0.04f;

}

Task<> RewardCoinAnimationController::RewardAdditionalCoinsGranted(int rewardCoins, int currentCount) {
    const Vec3 from(ScreenPointOf(*_adButton), 0);
    const Vec3 to(ScreenPointOf(*_countCounter), 0);
    // Ties the flights and the pauses between them to the life of the counter text.
    const CancellationToken screenGone = _counterText->DestroyToken();
    // The flights keep this object alive.
    const Callback<> arrive = Callback<>::Unowned([=, self = Ref(this)] { self->Arrive(rewardCoins, currentCount); });
    for (int coin = 0; coin < Coins; ++coin) {
        _resourceFlyController->Fly(Core::Effects::ResourceVisualType::Coins, from, to, arrive, screenGone);
        co_await Delay(CoinInterval, screenGone);
    }
}

void RewardCoinAnimationController::Arrive(int rewardCoins, int currentCount) {
    if (!_countCounter || !_counterText)
        return;
    // Coins start 0.04 s apart but a pulse lasts 0.2 s, so the previous one is finished first;
    // otherwise the next would start from an enlarged scale.
    Tweens::CompleteAll(_countCounter);
    Tweens::Scale(_countCounter, 1.09f, 0.1f).SetLoops(2, LoopType::Yoyo);
    // The whole bonus is counted once, not per coin: 100 with a bonus of 50 runs from 100 to 150.
    if (!std::exchange(_counterAnimationPlayed, true))
        Core::Extensions::DoCounterMahjong(_counterText, currentCount, Saturating::Add(currentCount, rewardCoins),
                                           0.25f);
}

}
