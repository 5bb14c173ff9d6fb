/*
 * Sends reward icons from fixed start nodes to their targets through the fly controller, with a
 * count text beside the start of coins and energy. ShowEffect runs coins and energy side by side;
 * mega booster and puzzle flights are separate calls. Hit events come from the controller's
 * callback, but the end of a flight is reckoned by time: each method waits for FlightTime of the
 * look and then, except for puzzles, raises its completion event.
 */
#include "game/components/rewards/reward_animation.h"

#include "engine/render/camera.h"
#include "game/components/rewards/rising_count.h"
#include "runtime/loop.h"
#include "runtime/random.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using Core::Effects::ResourceFlyVisualConfig;

REGISTER_TYPE(RewardAnimation);

namespace {

/// How far beside its start point a count rises.
constexpr float CountOffset = 150;

}

// Adds the upper ends of both ranges, so maxima of 0.8 and 0.5 give 1.3. The count text gets the
// same duration, which keeps it in step with the icons.
float FlightTime(const ResourceFlyVisualConfig& look) {
    return look.DelayTime.MaxValue + look.DelayStartTime.MaxValue;
}

Vec2 DrawSwarmOffset() {
    constexpr int Reach = 75;
    // The axes are drawn independently, so the starts fill a square, not a circle.
    return {Random::Shared().Range(-Reach, Reach + 1), Random::Shared().Range(-Reach, Reach + 1)};
}

// Limits are exclusive: 19,999 coins give 7 icons, 20,000 give 12, 60,000 give 15 and 100,000 give
// 20.
int RewardAnimation::GetCoinsFlightCounter(int rewardAmount) {
    if (rewardAmount < 0)
        return 0;
    if (rewardAmount < 20'000)
        return 7;
    if (rewardAmount < 60'000)
        return 12;
    return rewardAmount < 100'000 ? 15 : 20;
}

// 14 gives 10 icons, 15 gives 20, and 25 or more gives 30.
int RewardAnimation::GetEnergyFlightCounter(int rewardAmount) {
    if (rewardAmount < 0)
        return 0;
    if (rewardAmount < 15)
        return 10;
    return rewardAmount < 25 ? 20 : 30;
}

Task<> RewardAnimation::ShowEffect(int coinCount, int energyCount, Handle<Node> coinsTarget, Handle<Node> energyTarget,
                                   bool energyEnabled, CancellationToken token) {
    // Either the caller's token or the destruction of this view stops both flights.
    const CancellationSource linked(token, DestroyToken());
    // Disabled energy is passed as 0, so FlyEnergy ends at once, without icons, text or completion
    // event.
    const Task<> energy = FlyEnergy(energyEnabled ? energyCount : 0, energyTarget, linked.Token());
    co_await WhenAll(energy, FlyCoins(coinCount, coinsTarget, linked.Token()));
}

Task<> RewardAnimation::FlyCoins(int amount, Handle<Node> target, CancellationToken token) {
    if (amount == 0)
        co_return;
    // The coin count sits at negative x from its start point, the energy count at positive x.
    ShowCount(amount, *_resourceFlyController->GetConfig(Visual::Coins), *_startPositionCoins, -CountOffset, token);
    for (int i = 0; i < GetCoinsFlightCounter(amount); ++i)
        FlyIcon(Visual::Coins, _startPositionCoins->Position(), *target, OnCoinHit, token);
    // A cancelled wait leaves by exception, so the completion event is not raised.
    co_await WaitForFlight(Visual::Coins, token);
    OnCoinAnimationCompleted.Invoke();
}

Task<> RewardAnimation::FlyEnergy(int amount, Handle<Node> target, CancellationToken token) {
    if (amount == 0)
        co_return;
    ShowCount(amount, *_resourceFlyController->GetConfig(Visual::Energy), *_startPositionEnergy, CountOffset, token);
    // Each icon draws its own offset. Going through LocalToWorld makes the scatter follow the
    // start node's scale and rotation; coins, by contrast, all leave from one point.
    for (int i = 0; i < GetEnergyFlightCounter(amount); ++i)
        FlyIcon(Visual::Energy, _startPositionEnergy->LocalToWorld({DrawSwarmOffset(), 0}), *target, OnEnergyHit,
                token);
    co_await WaitForFlight(Visual::Energy, token);
    OnEnergyAnimationCompleted.Invoke();
}

Task<> RewardAnimation::ShowMegaBoosterStreakFlight(Handle<Node> megaBoosterTarget, bool streakActivate,
                                                    CancellationToken token) {
    if (!streakActivate)
        co_return;
    const CancellationSource linked(token, DestroyToken());
    FlyIcon(Visual::MegaBooster, _startPositionMegaBooster->Position(), *megaBoosterTarget, OnMegaBoosterHit,
            linked.Token());
    // Unlike ShowEffect, cancellation ends this method quietly. The result is true when the wait
    // was cancelled, hence the negation.
    if (!co_await SuppressCancellation(WaitForFlight(Visual::MegaBooster, linked.Token())))
        OnMegaBoosterAnimationCompleted.Invoke();
}

Task<> RewardAnimation::ShowPuzzleFlight(int puzzleCount, Handle<Node> from, Handle<Node> to,
                                         Handle<Camera> mainCamera) {
    if (puzzleCount == 0)
        return {};
    // Both ends are seen by the main camera and are converted to screen positions with z set to 0.
    // One icon flies whatever the count. No token is passed, so destroying this view ends the wait
    // below, not the flight.
    _resourceFlyController->Fly(Visual::Puzzle, {mainCamera->WorldToScreen(from->Position()), 0},
                                {mainCamera->WorldToScreen(to->Position()), 0});
    _soundService->PlaySound(Core::SoundSystem::UISoundType::PuzzleFlight);
    return WaitForFlight(Visual::Puzzle, DestroyToken());
}

Task<> RewardAnimation::CreateResourceCountText(int rewardCount, Ref<ResourceFlyVisualConfig> config,
                                                Handle<Node> startPosition) {
    // The start point may outlive this view, so the text is left to finish and destroy itself.
    ShowCount(rewardCount, *config, *startPosition, CountOffset, {});
    // This wait carries no token either, so it runs its full time even if the view goes away.
    return Delay(FlightTime(*config));
}

void RewardAnimation::FlyIcon(Visual visual, Vec3 from, const Node& target, Event<>& onHit,
                              const CancellationToken& token) {
    // The target's position is read once, at launch. The callback holds onHit by reference, so the
    // event must outlive the flight.
    _resourceFlyController->Fly(visual, from, target.Position(), {this, [&onHit] { onHit.Invoke(); }}, token);
}

void RewardAnimation::ShowCount(int count, const ResourceFlyVisualConfig& look, Node& start, float offset,
                                const CancellationToken& token) {
    // The text becomes a child of the start node, so it moves and dies with that node, and the
    // offset is in its local units.
    const auto text = _resourcesCountTemplate.Instantiate<ResourceCountTextVisual>(start);
    text->GetNode().SetLocalPosition(Vec2(offset, 0));
    text->Play(count, FlightTime(look), look.DelayTime.MinValue, token);
}

Task<> RewardAnimation::WaitForFlight(Visual visual, const CancellationToken& token) {
    return Delay(FlightTime(*_resourceFlyController->GetConfig(visual)), token);
}

}
