/*
 * Plugs the star box rule into the main screen's sequence: a blocking question, a step after a
 * level and a catch-up after a skip.
 */
#include "game/features/star_box/star_box_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::StarBox {
namespace {

using namespace Screens::Main;

using StarBoxRewardQuestion = RuleQuestion<StarBoxRule, &StarBoxRule::CanClaimReward>;
REGISTER_SCREEN_BLOCKING_QUESTION(StarBoxReward, StarBoxRewardQuestion);

using StarBoxStep = RuleStep<StarBoxRule, &StarBoxRule::TryCompleteIteration>;
// Harmless on a box that isn't full, since TryCompleteIteration then returns at once.
REGISTER_STEP_AFTER_LEVEL(StarBox, StarBoxStep);

/// The bar jumps to the stars that it holds, without their flight.
class StarBoxBarCatchUp final : public ICatchUpAfterSkip {
public:
    void CatchUp(const MainScreenRun& run) override { _rule->UpdateProgressBar(run.Token, false, false); }

private:
    Inject<StarBoxRule> _rule;
};
REGISTER_CATCH_UP_AFTER_SKIP(StarBoxBar, StarBoxBarCatchUp);

}
}
