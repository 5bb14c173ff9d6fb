/*
 * Ties the level rewards into the main screen's sequence. The step schedules ShowReward with the
 * token of its run, while the catch-up for skipped steps plays no flights and just has the mega
 * booster button updated.
 */
#include "game/features/mahjong/reward_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features {
namespace {

using namespace Screens::Main;

/// The coins and energy of the level fly into their counters, then its other rewards.
class LevelRewardStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        // The token is copied because the lambda may run after Queue has returned, when the
        // reference to `run` may no longer be valid.
        Schedule({}, [this, token = run.Token] { return _rewardRule->ShowReward(token); });
    }

private:
    Inject<MahjongRewardRule> _rewardRule;
};
REGISTER_STEP_AFTER_LEVEL(LevelReward, LevelRewardStep);

class MegaBoosterButtonCatchUp final : public ICatchUpAfterSkip {
public:
    void CatchUp(const MainScreenRun&) override { _rewardRule->ForceMegaBoosterButtonUpdate(); }

private:
    Inject<MahjongRewardRule> _rewardRule;
};
REGISTER_CATCH_UP_AFTER_SKIP(MegaBoosterButton, MegaBoosterButtonCatchUp);

}
}
