/*
 * Ties the daily reward rule into the main screen twice, as a screen-blocking question whether the
 * reward can show and as a step that tries to show it.
 */
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::DailyRewards {
namespace {

using namespace Screens::Main;

using DailyRewardQuestion = RuleQuestion<DailyRewardRule, &DailyRewardRule::CanShowDailyReward>;
REGISTER_SCREEN_BLOCKING_QUESTION(DailyReward, DailyRewardQuestion);

using DailyRewardStep = RuleStep<DailyRewardRule, &DailyRewardRule::TryShowDailyReward>;
REGISTER_STEP_AFTER_LEVEL(DailyReward, DailyRewardStep);

}
}
