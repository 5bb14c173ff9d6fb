#include "game/features/events/competition_event_rule.h"
#include "game/features/events/solo_basic_event_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::Events {
namespace {

using namespace Screens::Main;

using SoloEventQuestion = RuleQuestion<SoloBasicEventRule, &SoloBasicEventRule::CanGiveEventRewardOrShowPopup>;
REGISTER_SCREEN_BLOCKING_QUESTION(SoloEvent, SoloEventQuestion);

class SoloEventStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this, token = run.Token] { return _rule->TryShowSoloEvent(token); });
    }

private:
    Inject<SoloBasicEventRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(SoloEvent, SoloEventStep);

class SoloEventBarCatchUp final : public ICatchUpAfterSkip {
public:
    void CatchUp(const MainScreenRun&) override { _rule->UpdateProgressAfterSkip(); }

private:
    Inject<SoloBasicEventRule> _rule;
};
REGISTER_CATCH_UP_AFTER_SKIP(SoloEventBar, SoloEventBarCatchUp);

using CompetitionStartRewardQuestion = RuleQuestion<CompetitionEventRule, &CompetitionEventRule::CanGiveStartReward>;
REGISTER_SCREEN_BLOCKING_QUESTION(CompetitionStartReward, CompetitionStartRewardQuestion);

using CompetitionStartStep = RuleStep<CompetitionEventRule, &CompetitionEventRule::TryShowEvent>;
REGISTER_STEP_AFTER_LEVEL(CompetitionStart, CompetitionStartStep);

using CompetitionResultStep = RuleStep<CompetitionEventRule, &CompetitionEventRule::TryShowResult>;
REGISTER_STEP_AFTER_LEVEL(CompetitionResult, CompetitionResultStep);

class CompetitionBarCatchUp final : public ICatchUpAfterSkip {
public:
    void CatchUp(const MainScreenRun&) override { _rule->UpdateButtonProgressBarAfterSkip(); }

private:
    Inject<CompetitionEventRule> _rule;
};
REGISTER_CATCH_UP_AFTER_SKIP(CompetitionBar, CompetitionBarCatchUp);

}
}
