/*
 * Makes uncovered coin tiles shine at random, and pays out matched coin triplets as coins flying
 * to the counter. The shine loop runs from the scope's construction until `Dispose` cancels the
 * token that its waits share. For a payout, the public `AddCoins` fixes the reward and the
 * starting point, the private one splits the reward among the flying coins, and each coin adds its
 * share when it arrives.
 */
#include "puzzle/effects/coin_effects.h"

#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/services/ftue_config_service.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/configs/effect_configs.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/ui/hud/coin_counter.h"
#include "runtime/random.h"

namespace Mahjong::Effects {

Task<> CoinEffectScope::ShineLoop() {
    Random& random = Random::Shared();
    while (true) {
        co_await Delay(random.Range(1.5f, 3.f), _cts.Token());
        ChipList coins = UncoveredCoins();
        // Shuffling before the cut makes the chosen half random. The half rounds down: five coins
        // give two, and a single coin never shines.
        random.Shuffle(coins);
        coins.resize(coins.size() / 2);
        for (const Handle<IChip>& coin : coins) {
            AnimateShiny(coin);
            co_await Delay(static_cast<float>(random.Range(80, 180)) / 1000, _cts.Token());
        }
    }
}

ChipList CoinEffectScope::UncoveredCoins() const {
    ChipList coins = GetFieldChips(*_field);
    std::erase_if(coins,
                  [](const Handle<IChip>& chip) { return chip->Type != MahjongConst::Chips::COIN || chip->Overlap(); });
    return coins;
}

Task<> CoinEffectScope::AnimateShiny(Handle<IChip> chip) {
    if (IsNull(chip))
        co_return;
    const Handle<ChipRenderer> renderer = chip->Get<ChipRenderer>();
    renderer->ChangeFaceMaterial(_effectsConfig->ShinyMaterial);
    // Takes the shine off on every way out, including a cancelled wait. The renderer may be gone
    // by then.
    const Finally dull([renderer] {
        if (renderer)
            renderer->FaceSpriteRenderer().Material.Shine = 0;
    });

    for (float t = 0; t < 1; t += FrameTime::Delta()) {
        renderer->FaceSpriteRenderer().Material.Shine = t;
        co_await NextFrame(_cts.Token());
        // The tile can be destroyed between two frames, and the glitter below needs its root.
        if (IsNull(chip))
            co_return;
    }
    _effectController->PlayEffect(Core::Effects::EffectName::Glitter, chip->Root(), {0.225f, 0.5f, 0});
}

int CollectCoin::AddCoins(const ChipTriplet& triplet) {
    // The reward is a remote setting: the level's total must not overflow, nor a million coins take off.
    constexpr int MostPerTriplet = 1'000'000;
    constexpr int MostFlying = 25;

    const int reward = std::clamp(_ftueConfigService->CountCoinsMoneyLevelTriplet(), 0, MostPerTriplet);
    // The type and the starting point both come from tile B alone.
    if (triplet.B().Type != MahjongConst::Chips::COIN || reward == 0)
        return 0;
    // This has to come before the coins are sent, since they start from the position of `From`.
    _coinCounterView->From()->SetPosition(_root->Camera()->WorldToScreen(triplet.B().Position));
    _coinCounterView->CancelRealCoinsUpdateToken();
    AddCoins(std::min(reward / 2, MostFlying), reward);
    return reward;
}

void CollectCoin::AddCoins(int count, int reward) {
    // A reward of 1 gives no coins to fly, and the division below would fail. The caller still
    // answers 1.
    if (count == 0)
        return;
    const Vec3 from = _coinCounterView->From()->Position();
    const Vec3 to = _coinCounterView->CoinIcon()->Position();
    for (int coin = 0; coin < count; ++coin) {
        // The first coins carry the remainder, so the steps add up to the reward: 60 over 25 coins
        // makes ten steps of 3 and fifteen of 2.
        const int step = reward / count + (coin < reward % count ? 1 : 0);
        _resourceFlyController->Fly(Core::Effects::ResourceVisualType::Coins, from, to,
                                    {this, [this, step] { AddCoinCount(step); }});
    }
}

void CollectCoin::AddCoinCount(int coins) {
    // The counter may be gone by the time a coin lands.
    if (_coinCounterView)
        _coinCounterView->ShakeCoin(1, static_cast<float>(coins), coins);
}

}
