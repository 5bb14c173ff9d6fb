#include "engine/scene/scenes.h"
#include "game/components/curtains/curtain.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/background_system/background_rule.h"
#include "game/features/container_system/local_context.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/solo/solo_event_config.h"
#include "game/features/progress_system/event_progress.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Events {
namespace {

using Core::Data::EventResponse;

/// The golden cup of the shipped calendar runs from Wednesday 14 January 2026, 09:00, for 48 hours.
const DateTime GoldenCupRuns(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc);

class EventsStartingOver : public MainScreenScenario {
protected:
    void BootAt(DateTime now) {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        Patch("remote/ftue_config.json", R"("ShowCompetitionEventAfterLevel": 32)",
              R"("ShowCompetitionEventAfterLevel": 0)");
        Patch("remote/ftue_config.json", R"("ShowSoloBasicEventAfterLevel": 26)",
              R"("ShowSoloBasicEventAfterLevel": 0)");
        LaunchAt(now);
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
    }
};

// A countdown that ends while the curtain is up sets its rule going in the old local container, in the last moments
// before that container goes; the flow opened its next view once the container was gone, with nothing bound for it.
TEST_F(EventsStartingOver, CountdownsThatEndWhileTheGameStartsOverAreSettledByTheNextMainScreen) {
    BootAt(GoldenCupRuns);
    _driver->Wait(3);
    for (int frames = 36; frames <= 54; frames += 3) {
        const EventResponse competition = Resolve<ICompetitionEventService>()->GetAvailableEvent();
        const EventResponse solo = Resolve<ISoloBasicEventConfigService>()->GetAvailableEvent();
        ASSERT_TRUE(competition.Available && solo.Available);
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true});
        Await("the curtain to close", [] { return static_cast<bool>(Scenes::FindFirst<Components::ICurtain>()); });
        _driver->Wait(frames / 60.0);
        ASSERT_TRUE(ContainerSystem::LocalContext::Current()) << "the old game is still there";
        Clock::Advance(std::max(competition.EndDate, solo.EndDate) - DateTime::Now() + TimeSpan::FromMinutes(1));
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(3);
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << frames << " frames after the curtain came";

        // The next main screen has ended both and tracks their successors.
        const EventResponse nextCompetition = Resolve<ICompetitionEventService>()->GetAvailableEvent();
        const EventResponse nextSolo = Resolve<ISoloBasicEventConfigService>()->GetAvailableEvent();
        EXPECT_NE(nextCompetition.EventID, competition.EventID);
        EXPECT_EQ(Resolve<ProgressSystem::ICompetitionEventProgress>()->GetEventId(), nextCompetition.EventID);
        EXPECT_EQ(Resolve<ProgressSystem::ISoloBasicEventProgress>()->GetEventId(), nextSolo.EventID);
    }
}

// A flow that waits for another reward panel to close is let on when the game starts over takes that panel down; it
// opened its own with the old scene gone.
TEST_F(EventsStartingOver, ARewardThatWaitsForAnotherPanelOpensNothingOfTheOldGameOnceItStartsOver) {
    BootAt(GoldenCupRuns);
    _driver->Wait(3);
    const Task<> other = Views()->Show<Components::IRewardPanelView>(Make<Components::RewardPanelInput>(
        Core::ResourceSystem::ResourceBundle{{{Core::ResourceSystem::ResourceType::Coins, 5}}}, ""));
    _driver->Wait(1);
    const Task<> picture = Resolve<BackgroundSystem::BackgroundSystemRule>()->ShowReward();
    _driver->Wait(0.2);
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true});
    AwaitState("GameState");
    AwaitOpenCurtain();
    _driver->Wait(3);
    EXPECT_EQ(other.Status(), TaskStatus::Cancelled);
    EXPECT_EQ(picture.Status(), TaskStatus::Cancelled);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
}

}
}
