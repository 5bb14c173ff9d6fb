#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::DailyRewards {
namespace {

using namespace Screens::Main;

class DailyRewardQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return _rule->CanShowDailyReward(); }

private:
    Inject<DailyRewardRule> _rule;
};
REGISTER_SCREEN_BLOCKING_QUESTION(DailyReward, DailyRewardQuestion);

class DailyRewardStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this] { return _rule->TryShowDailyReward(); });
    }

private:
    Inject<DailyRewardRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(DailyReward, DailyRewardStep);

}
}
