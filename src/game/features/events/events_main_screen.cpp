#include "core/fsm/states.h"
#include "core/views/view_service.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/solo_basic_event_rule.h"
#include "game/screens/main/main_screen_sequence.h"
#include "game/screens/main/main_screen_view.h"
#include "runtime/loop.h"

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

/// The competition's started popup waits for the main screen. When its turn comes in the story (the player went there
/// before the steps were through), that wait must not hold the gate: the story's repairs wait for the gate, and a stage
/// that lets the player go nowhere but to its mark would never end. The step gives its turn up and takes a new one
/// once the main screen is back.
class CompetitionStartStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [self = Ref(this)]() -> Task<> { return self->Take(); });
    }

private:
    Task<> Take() {
        if (dynamic_cast<const Core::FSM::IStoryState*>(_stateMachine->CurrentState().Get())) {
            QueueOnMainScreen(Ref(this));
            co_return;
        }
        co_await _rule->TryShowEvent();
    }

    Task<> QueueOnMainScreen(Ref<CompetitionStartStep> self) {
        co_await WaitUntil([self] { return self->_viewService->IsCreatedOrShown<IMainScreenView>(); });
        Queue({});
    }

    Inject<CompetitionEventRule> _rule;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::ViewSystem::IViewService> _viewService;
};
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
