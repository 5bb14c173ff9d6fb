#pragma once

#include "core/effects/resource_fly.h"
#include "core/sound/sound_service.h"
#include "engine/scene/component.h"
#include "game/features/mahjong/complete_reward_view.h"

namespace Pelagrin::Game::Components {

/// Flies a won level's rewards from fixed points of the screen to their counters.
class RewardAnimation final : public Component, public Features::IMahjongCompleteRewardView {
public:
    /// How many icons stand for an amount.
    static int GetCoinsFlightCounter(int rewardAmount);
    static int GetEnergyFlightCounter(int rewardAmount);

    Task<> CreateResourceCountText(int rewardCount, Ref<Core::Effects::ResourceFlyVisualConfig> config,
                                   Handle<Node> startPosition) override;
    Task<> ShowPuzzleFlight(int puzzleCount, Handle<Node> from, Handle<Node> to, Handle<Camera> mainCamera) override;
    Task<> ShowMegaBoosterStreakFlight(Handle<Node> megaBoosterTarget, bool streakActivate,
                                       CancellationToken token) override;
    Task<> ShowEffect(int coinCount, int energyCount, Handle<Node> coinsTarget, Handle<Node> energyTarget,
                      bool energyEnabled, CancellationToken token) override;
    void Dispose() override { GetNode().Destroy(); }

private:
    using Visual = Core::ResourceSystem::ResourceVisualType;

    Task<> FlyCoins(int amount, Handle<Node> target, CancellationToken token);
    Task<> FlyEnergy(int amount, Handle<Node> target, CancellationToken token);
    void FlyIcon(Visual visual, Vec3 from, const Node& target, Event<>& onHit, const CancellationToken& token);
    void ShowCount(int count, const Core::Effects::ResourceFlyVisualConfig& look, Node& start, float offset,
                   const CancellationToken& token);
    /// Until the last icon of that kind must have arrived.
    Task<> WaitForFlight(Visual visual, const CancellationToken& token);

    Handle<Node> _startPositionCoins;
    Handle<Node> _startPositionEnergy;
    Handle<Node> _startPositionMegaBooster;
    Template _resourcesCountTemplate;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    FIELDS(_startPositionCoins, _startPositionEnergy, _startPositionMegaBooster, _resourcesCountTemplate);
};

/// The longest that an icon of this look can take.
float FlightTime(const Core::Effects::ResourceFlyVisualConfig& look);
/// A random step by which the icons of a swarm start apart, in the layout's units.
Vec2 DrawSwarmOffset();

}
