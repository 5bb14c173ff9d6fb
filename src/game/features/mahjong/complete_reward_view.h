#pragma once

#include "runtime/task.h"

namespace Pelagrin {
class Camera;
class Node;
}
namespace Pelagrin::Core::Effects {
class ResourceFlyVisualConfig;
}

namespace Pelagrin::Game::Features {

/// The flights that pay out a won level. It knows nothing of balances or counters.
class IMahjongCompleteRewardView : public virtual IDisposable {
public:
    /// One icon has arrived.
    Event<> OnCoinHit;
    Event<> OnEnergyHit;
    Event<> OnMegaBoosterHit;
    /// Not raised for a flight that had nothing to fly.
    Event<> OnCoinAnimationCompleted;
    Event<> OnEnergyAnimationCompleted;
    Event<> OnMegaBoosterAnimationCompleted;

    /// A rising "+N" alone, for as long as a flight of that look takes.
    virtual Task<> CreateResourceCountText(int rewardCount, Ref<Core::Effects::ResourceFlyVisualConfig> config,
                                           Handle<Node> startPosition) = 0;
    /// Between two nodes of the world.
    virtual Task<> ShowPuzzleFlight(int puzzleCount, Handle<Node> from, Handle<Node> to, Handle<Camera> mainCamera) = 0;
    /// A cancellation ends it quietly.
    virtual Task<> ShowMegaBoosterStreakFlight(Handle<Node> megaBoosterTarget, bool streakActivate,
                                               CancellationToken token = {}) = 0;
    virtual Task<> ShowEffect(int coinCount, int energyCount, Handle<Node> coinsTarget, Handle<Node> energyTarget,
                              bool energyEnabled, CancellationToken token = {}) = 0;
};

}
