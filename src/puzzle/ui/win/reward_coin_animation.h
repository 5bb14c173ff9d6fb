#pragma once

#include "engine/scene/node.h"
#include "puzzle/ui/fwd.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Effects {
class IResourceFlyController;
}

namespace Mahjong::UI {

/// Flies one bonus from the advertisement button to the coin counter. The screen may be left while the coins fly.
class RewardCoinAnimationController final : public virtual Object {
public:
    RewardCoinAnimationController(Handle<Node> adButton, Handle<Node> countCounter, Handle<Text> counterText)
        : _adButton(std::move(adButton)), _countCounter(std::move(countCounter)), _counterText(std::move(counterText)) {
    }

    Task<> RewardAdditionalCoinsGranted(int rewardCoins, int currentCount);

private:
    void Arrive(int rewardCoins, int currentCount);

    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Handle<Node> _adButton;
    Handle<Node> _countCounter;
    Handle<Text> _counterText;
    bool _counterAnimationPlayed = false;
};

}
