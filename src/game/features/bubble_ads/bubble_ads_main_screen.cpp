/*
 * Refreshes the advertisement bubble as a step of the main screen's sequence after a level. Queue
 * schedules RefreshBubbles under the run's token, and the step is done at once, whatever
 * BubbleAdsRule goes on to show.
 */
#include "game/features/bubble_ads/bubble_ads_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::BubbleAdvertising {
namespace {

using namespace Screens::Main;

class AdvertisementBubblesStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this] { return RefreshBubbles(); });
    }

private:
    Task<> RefreshBubbles() {
        // The bubbles go on without holding the gate.
        _rule->MainScreenRefreshed();
        return {};
    }

    Inject<BubbleAdsRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(AdvertisementBubbles, AdvertisementBubblesStep);

}
}
