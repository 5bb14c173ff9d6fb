/*
 * Hooks the story into the main screen's sequence. Each step queues one call to an injected rule
 * or service with the run's token, and the registrations decide whether it belongs to the sequence
 * after a level, after a story or both. Whether anything is shown is left to the rule that is
 * called.
 */
#include "game/features/story/story_special.h"
#include "game/features/story/story_unlock.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::Story {
namespace {

using namespace Screens::Main;

/// Tickets of a special story that has ended become coins. It also runs after a story.
class TicketsConversionStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this] { return _conversionService->TryShowConversionPanelAfterComplete(); });
    }

private:
    Inject<IStorySpecialConversionService> _conversionService;
};
REGISTER_STEP_AFTER_LEVEL(TicketsConversion, TicketsConversionStep);
REGISTER_STEP_AFTER_STORY(TicketsConversion, TicketsConversionStep);

// Asks the same rule that StoryUnlockStep runs, so the answer about blocking the screen and the
// unlock flow rest on one condition.
class StoryUnlockQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return _rule->CanUnlockStory(); }

private:
    Inject<IStoryUnlockRule> _rule;
};
REGISTER_SCREEN_BLOCKING_QUESTION(StoryUnlock, StoryUnlockQuestion);

class StoryUnlockStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        // The lambda holds only `this`, so the step has to outlive the work it schedules.
        Schedule(run.Token, [this] { return _rule->StartFlow(); });
    }

private:
    Inject<IStoryUnlockRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(StoryUnlock, StoryUnlockStep);

/// One of the special story's popups, by the moment that it answers.
template <Task<> (StorySpecialPopupRule::*Popup)()>
class SpecialStoryStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        // The popup is a template argument, a pointer to a member of the rule, so each moment gets
        // a step type of its own for the registrations below while the class is written once.
        Schedule(run.Token, [this] { return ((*_rule).*Popup)(); });
    }

private:
    Inject<StorySpecialPopupRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(SpecialStoryAfterItsEnd, SpecialStoryStep<&StorySpecialPopupRule::TryShowPopupAfterEnding>);
REGISTER_STEP_AFTER_LEVEL(SpecialStoryNearItsEnd, SpecialStoryStep<&StorySpecialPopupRule::TryAutoRaiseAtEventEnding>);
REGISTER_STEP_AFTER_LEVEL(SpecialStoryAtItsStart, SpecialStoryStep<&StorySpecialPopupRule::TryAutoRaiseAtEventStart>);

}
}
