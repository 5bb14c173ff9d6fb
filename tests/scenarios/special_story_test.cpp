#include "core/views/view_model.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/special/special_views.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_special.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Story::Special {
namespace {

using ProgressSystem::IStoryDefaultRoadmapProgress;
using ProgressSystem::IStoryRoadmapProgressProvider;
using ProgressSystem::IStorySpecialRoadmapProgress;
using ProgressSystem::ITicketsProgress;

/// The driver starts on Monday 2 March 2026 at noon; that month's second Friday is the 13th.
const DateTime SecondFriday(2026, 3, 13, 10, 0, 0);

class SpecialStory : public MainScreenScenario {
protected:
    /// Moves the clock to that moment, which lies ahead.
    void MoveTo(DateTime moment) {
        Do(Format("clock {0}", (moment - DateTime::Now()).TotalSeconds()));
        _driver->Wait(0.1);
    }
    static void FinishTheFirstChapter() {
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        for (const char* stage : {"signal_arrival", "Lighthouse", "signal_jetty", "signal_cottage", "signal_radio_hut"})
            roadmap->MarkStageVisited(stage);
    }
    static Ref<IStorySpecialConfigService> Config() { return Resolve<IStorySpecialConfigService>(); }
    static Ref<StorySpecialPopupRule> PopupRule() { return Resolve<StorySpecialPopupRule>(); }
    static int Tickets() { return Resolve<ITicketsProgress>()->GetTickets(); }
    static bool ShowsText(const std::string& text) {
        return std::ranges::any_of(Scenes::FindAll<Text>(Search::Active),
                                   [&](const Handle<Text>& label) { return label->GetText() == text; });
    }
    /// Taps through the stage's opening conversation until its marks or the tickets' flight show.
    void EnterTheStage() {
        Await(
            "the stage to take taps",
            [this] {
                if (IsShown("IStorySpecialStartResourcesView") || IsVisible("QuestMark/Button"))
                    return true;
                _driver->Wait(0.5);
                _driver->TapAt({540, 1500});
                return false;
            },
            120);
    }
    /// Opens the main screen during the event, with the first chapter done.
    void OpenDuringTheEvent() {
        OpenMainScreen();
        FinishTheFirstChapter();
        MoveTo(SecondFriday.AddSeconds(30));
        ASSERT_TRUE(Config()->IsAvailable());
    }
};

}

TEST_F(SpecialStory, OpensJustAfterTenOnTheSecondFridayOnceTheFirstChapterIsDone) {
    OpenMainScreen();
    MoveTo(SecondFriday.AddSeconds(-5));
    EXPECT_FALSE(Config()->IsAvailable()) << "Before its window.";
    MoveTo(SecondFriday.AddSeconds(5));
    EXPECT_FALSE(Config()->IsAvailable()) << "Its default chapter is not done.";
    FinishTheFirstChapter();
    EXPECT_TRUE(Config()->IsAvailable());
    EXPECT_EQ(Config()->StartEventData(), SecondFriday);
    EXPECT_EQ(Config()->EndEventData(), SecondFriday.AddHours(48));

    const Task<> raise = PopupRule()->TryAutoRaiseAtEventStart();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Start/Label"), "Start");
    EXPECT_TRUE(ShowsText("Claim every day to open this chest!")) << "The avatar's tooltip.";
}

TEST_F(SpecialStory, TheFirstEntryPaysTheChaptersTicketsOnceAndThePopupThenSaysContinue) {
    OpenDuringTheEvent();
    const Task<> raise = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    TapAndWait("StorySpecialPopup/Panel/Start");
    AwaitState("StoryState");
    EXPECT_EQ(Resolve<IStoryRoadmapProgressProvider>()->StoryType(), Core::Data::StoryType::Special);
    EnterTheStage();
    EXPECT_EQ(Tickets(), 12) << "Counted in before they fly.";
    EXPECT_TRUE(ShowsText("x12"));
    Await("the flight to end", [] { return !IsShown("IStorySpecialStartResourcesView"); });
    _driver->Wait(1);
    EXPECT_EQ(StatusBar()->TicketsView()->GetCounter(), 12);

    // A second entry into the same chapter grants nothing.
    TapAndWait("GoMainScreenButton/Button");
    AwaitState("GameState");
    AwaitUnlocked();
    const Task<> again = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Start/Label"), "Continue");
    TapAndWait("StorySpecialPopup/Panel/Start");
    AwaitState("StoryState");
    EnterTheStage();
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IStorySpecialStartResourcesView"));
    EXPECT_EQ(Tickets(), 12);
}

}
