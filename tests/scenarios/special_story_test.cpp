/*
 * Plays a running game through a driver and checks the special story event from its opening to its
 * close: when it becomes available, what its popups show, how tickets and rewards are paid, and
 * how leftovers are converted. Tests share one fixture that patches configs, starts the game,
 * marks progress straight in the services and moves the clock, then taps nodes by path and reads
 * back labels, counters and saved flags. Config overlays have to be written before the game is
 * started, and progress and clock changes come after it, since they act on the running game. Two
 * parameterized fixtures repeat a scenario on the real clock and at several screen sizes. The last
 * of these gathers layout faults during the whole playthrough and asserts on them at its end.
 */
#include "core/services/norva_config_service.h"
#include "core/views/view_holder.h"
#include "core/views/view_model.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/background_system/background_service.h"
#include "game/features/events/solo/solo_event_config.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/store/saved_value.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/star_box/star_box.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/special/special_rules.h"
#include "game/features/story/special/special_views.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_special.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"
#include "scenarios/story_faces.h"

#include <chrono>
#include <cstdlib>
#include <set>

namespace Pelagrin::Game::Features::Story::Special {
namespace {

using ProgressSystem::IStoryDefaultRoadmapProgress;
using ProgressSystem::IStoryRoadmapProgressProvider;
using ProgressSystem::IStorySpecialRoadmapProgress;
using ProgressSystem::ITicketsProgress;

/// The driver starts on Monday 2 March 2026 at noon; that month's second Friday is the 13th.
const DateTime SecondFriday(2026, 3, 13, 10, 0, 0);

// Base of the tests here. Its helpers split into those that open the game in a known state and
// those that read or drive the story, and a test that needs its own config calls `Overlay` or
// `Patch` before either of the opening helpers.
class SpecialStory : public MainScreenScenario {
protected:
    /// As `MainScreenScenario` does, at that screen size, else at the one of `PELAGRIN_SPECIAL_SIZE` ("540x960") when
    /// it is set.
    void OpenTheMainScreen(std::optional<Vec2Int> size = std::nullopt) {
        // Written into the overlay folder before `Start` is handed that folder. The two thresholds
        // of 10000 put the daily reward and the bubble ads out of reach of these tests, where they
        // could come up over the views that a test waits for.
        for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                       {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
                                       {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
            Patch("remote/ftue_config.json", from, to);
        DriverOptions options{.Overlay = OverlayFolder()};
        // Inside this block `size` is the variable's text and hides the parameter of the same
        // name; after the block the name means the parameter again. Both numbers have to parse:
        // "540x960" gives 2 and is taken, "540" gives 1 and leaves the driver's default size.
        if (const char* size = std::getenv("PELAGRIN_SPECIAL_SIZE")) {
            int width = 0;
            int height = 0;
            if (std::sscanf(size, "%dx%d", &width, &height) == 2)
                options.Size = {width, height};
        }
        // Assigned last so that a size given by the test wins over the environment, which keeps
        // the size-parameterized tests at their own shapes whatever is set outside.
        if (size)
            options.Size = *size;
        Start(options);
        // The state is reached before the screen can be used, so the curtain and then the input
        // lock are waited for as well. A tap sent earlier could be lost.
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        AwaitUnlocked();
    }
    /// Only while shots are taken, into the folder `PELAGRIN_SPECIAL_SHOTS`.
    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("PELAGRIN_SPECIAL_SHOTS"))
            _driver->Shot(std::filesystem::path(folder) / (name + ".png"));
    }
    /// Moves the clock to that moment, which lies ahead.
    void MoveTo(DateTime moment) {
        // The `clock` command takes a step in seconds from where the clock stands, not a moment,
        // so the difference from now is sent. With the clock at 09:59:55, a move to 10:00:05 sends
        // 10.
        Do(Format("clock {0}", (moment - DateTime::Now()).TotalSeconds()));
        // Lets some frames run, so that what follows the clock has been updated before the caller
        // looks at it.
        _driver->Wait(0.1);
    }
    // Marks the stages as visited in the default roadmap's progress without playing them. The
    // services come from the running game, so this can only follow `OpenTheMainScreen`.
    static void FinishTheFirstChapter() {
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        for (const char* stage : {"signal_arrival", "Lighthouse", "signal_jetty", "signal_cottage", "signal_radio_hut"})
            roadmap->MarkStageVisited(stage);
    }
    static Ref<IStorySpecialConfigService> Config() { return Resolve<IStorySpecialConfigService>(); }
    static Ref<StorySpecialPopupRule> PopupRule() { return Resolve<StorySpecialPopupRule>(); }
    static int Tickets() { return Resolve<ITicketsProgress>()->GetTickets(); }
    /// The layer of the screens beneath the popups.
    static bool GameplayIsOn() { return Resolve<Core::ViewSystem::IViewHolder>()->Gameplay()->IsActive(); }
    // Compares whole labels, not parts of them: "x12" is not found by asking for "x1". Only active
    // labels count, so a text left on a hidden view does not pass.
    static bool ShowsText(const std::string& text) {
        return std::ranges::any_of(Scenes::FindAll<Text>(Search::Active),
                                   [&](const Handle<Text>& label) { return label->GetText() == text; });
    }
    /// Low on the screen, where a tap moves a conversation on and meets no mark.
    static Vec2 TalkPoint() { return {Screen::Width() / 2.f, Screen::Height() * 0.78f}; }
    /// Taps through the stage's opening conversation until its marks or the tickets' flight show.
    void EnterTheStage() {
        // The condition does the playing as it is polled: each failed look waits half a second and
        // taps once. The look comes before the tap, so once the marks or the tickets' flight are
        // seen nothing more is tapped.
        Await(
            "the stage to take taps",
            [this] {
                if (IsShown("IStorySpecialStartResourcesView") || IsVisible("QuestMark/Button"))
                    return true;
                _driver->Wait(0.5);
                _driver->TapAt(TalkPoint());
                return false;
            },
            120);
    }
    /// Once its stage takes taps: tapped through its opening conversation, with its marks up and nothing of an earlier
    /// entry left over.
    void AwaitAPlayableStage() {
        // Counts the story entries still running, by the names of the live tasks. It is asked
        // twice: above zero to know that an entry has begun, and exactly one at the end to know
        // that an overtaken entry has not stayed behind.
        const auto entries = [] {
            return std::ranges::count_if(LiveTaskNames(), [](const std::string& name) {
                return name.find("StoryState::Enter") != std::string::npos;
            });
        };
        // An earlier entry's stage ends as the state leaves it; its marks may still be going as the next one comes.
        Await("an entry that waits for its play", [&] { return entries() > 0; });
        EnterTheStage();
        // `EnterTheStage` returns on either the flight or the marks. If it was the flight, the
        // marks are still to come, so both waits are needed; if it was the marks, this one can
        // pass at once.
        Await("the flight to end", [] { return !IsShown("IStorySpecialStartResourcesView"); });
        Await("the marks", [] { return IsVisible("QuestMark/Button"); }, 120);
        EXPECT_EQ(Game::DescribeGame().State, "StoryState");
        // Searches inactive objects too, so a second set of marks left hidden by an earlier entry
        // is counted as well as one on the screen.
        EXPECT_EQ(Scenes::FindAll<QuestMarks>(Search::All).size(), 1U);
        EXPECT_EQ(entries(), 1) << "Only the last entry waits for its play.";
    }
    /// By feature, whether what it pays now holds tickets.
    static std::map<std::string, bool> TicketPayers() {
        // Looks only at the resource type. The count is not read, so this tells whether tickets
        // are among the rewards and not how many.
        const auto holdsTickets = [](const std::vector<Core::ResourceSystem::ResourceCase>& cases) {
            return std::ranges::any_of(cases, [](const Core::ResourceSystem::ResourceCase& reward) {
                return reward.ResourceType == Core::ResourceSystem::ResourceType::Tickets;
            });
        };
        bool soloStages = false;
        // The results are or-ed together, so a single stage with tickets is enough for the whole
        // feature to count as paying them.
        for (const auto& stage : Resolve<Events::ISoloBasicEventConfigService>()->GetCurrentEventConfig())
            soloStages |= holdsTickets(stage.RewardConfig);
        const auto background = Resolve<BackgroundSystem::IBackgroundSystemService>()->GetRewards(false).first;
        // Compares addresses, not contents: the goals have to hand out the very ticket config
        // object that the config service holds. A copy with equal values would read as not paying
        // tickets.
        const bool starBox = &Resolve<StarBox::IStarBoxGoals>()->GetStarBoxConfigData() ==
                             &Resolve<Core::Services::INorvaConfigService>()->GetStarBoxConfig().StarsBoxTicketsConfig;
        return {{"solo event stages", soloStages},
                {"puzzle background", holdsTickets(background.ResourceCases)},
                {"star box", starBox}};
    }
    // The scene of the stage that the provider has active now. Tests compare it with the active
    // scene to tell that the stage has been loaded.
    static std::string StageScene() { return Resolve<IStoryRoadmapProgressProvider>()->GetActiveStage()->SceneName; }
    /// Opens the main screen during the event, with the first chapter done.
    void OpenDuringTheEvent(std::optional<Vec2Int> size = std::nullopt) {
        // The chapter is finished before the clock enters the window, so the event finds both of
        // its conditions met when it starts. Thirty seconds past the start keeps clear of the
        // boundary itself.
        OpenTheMainScreen(size);
        FinishTheFirstChapter();
        MoveTo(SecondFriday.AddSeconds(30));
        // A fatal assertion leaves only this helper, not the test that called it. The failure is
        // recorded, but the test's next lines still run.
        ASSERT_TRUE(Config()->IsAvailable());
    }
};

}

// Takes the two conditions apart: five seconds before the window it is closed, five seconds into
// it the unfinished chapter still holds it back, and finishing the chapter opens it with no
// further move of the clock. The window runs 48 hours, from the 13th at 10:00 to the 15th at
// 10:00.
TEST_F(SpecialStory, OpensJustAfterTenOnTheSecondFridayOnceTheFirstChapterIsDone) {
    OpenTheMainScreen();
    MoveTo(SecondFriday.AddSeconds(-5));
    EXPECT_FALSE(Config()->IsAvailable()) << "Before its window.";
    MoveTo(SecondFriday.AddSeconds(5));
    EXPECT_FALSE(Config()->IsAvailable()) << "Its default chapter is not done.";
    FinishTheFirstChapter();
    EXPECT_TRUE(Config()->IsAvailable());
    EXPECT_EQ(Config()->StartEventData(), SecondFriday);
    EXPECT_EQ(Config()->EndEventData(), SecondFriday.AddHours(48));

    // The task is kept because the flow goes on for as long as the popup is up. Its `IsDone`
    // further down is what shows that closing the popup has also ended the flow.
    const Task<> raise = PopupRule()->TryAutoRaiseAtEventStart();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_FALSE(GameplayIsOn()) << "The main screen steps aside under the popup.";
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Start/Label"), "Start");
    EXPECT_TRUE(ShowsText("Keep going to win this avatar!")) << "The avatar's tooltip.";
    Shot("popup_first");
    // It hangs clear of the popup's title, its timer and its chapter's name.
    {
        // Finds a visible node by the end of its path, so the caller need not know where it hangs
        // in the tree. The first match wins.
        const auto boundsOf = [](std::string_view ending) {
            for (const VisibleNode& node : VisibleNodes())
                if (node.Path.ends_with(ending))
                    return node.Bounds;
            // The value for a node that is not on the screen. It has no width, which the check on
            // the bubble below relies on.
            return Rect{};
        };
        const Rect bubble = boundsOf("/Box/avatar/Body/Background");
        // Has to be fatal: an absent tooltip would have an empty rectangle, which overlaps
        // nothing, and the loop below would then pass without having compared anything.
        ASSERT_GT(bubble.Width, 0) << "the avatar's tooltip hangs from the box";
        for (const char* heading : {"StorySpecialPopup/Panel/Ribbon/Title", "StorySpecialPopup/Panel/Timer",
                                    "StorySpecialPopup/Panel/Chapter"})
            EXPECT_TRUE(bubble.Intersection(boundsOf(heading)).IsEmpty()) << "the tooltip covers " << heading;
    }

    // The info page's button answers once its lines have come in.
    TapAndWait("StorySpecialPopup/Panel/Info");
    AwaitView("IStorySpecialInfoPopupView");
    // The page must still be up after this early press and close on the one that comes about half
    // a second later. Together they bracket the moment from which the button answers.
    _driver->Wait(0.2);
    TapAndWait("StorySpecialInfoPopup/Panel/Continue");
    EXPECT_TRUE(IsShown("IStorySpecialInfoPopupView"));
    _driver->Wait(0.5);
    Shot("info");
    TapAndWait("StorySpecialInfoPopup/Panel/Continue");
    Await("the info page to close", [] { return !IsShown("IStorySpecialInfoPopupView"); });
    EXPECT_TRUE(IsShown("IStorySpecialPopupView"));
    EXPECT_FALSE(GameplayIsOn());

    // Closing the info page leaves the popup standing and the main screen still off; only closing
    // the popup itself ends the flow and brings the main screen back.
    TapAndWait("StorySpecialPopup/Panel/Close");
    Await("the popup to close", [&] { return raise.IsDone(); });
    EXPECT_TRUE(GameplayIsOn());
    AwaitVisible("GoMahjongButton/Play");
}

TEST_F(SpecialStory, AChapterRewardUnderAnIdOfNoChapterIsRefusedAndThePopupsBoxKeepsItsAvatar) {
    // The bytes 0xFF and 0xFE never occur in UTF-8, which makes the id unreadable. The literal is
    // split after them because a hex escape takes in as many hex digits as follow: joined,
    // `\xfecd` would be read as one escape that does not fit a character.
    Overlay("remote/delivered/special_roadmap_chapter_rewards_config.json",
            "{\"Data\": [{\"Id\": \"ab\xff\xfe"
            "cd\", \"Rewards\": [{\"ResourceType\": \"Avatar\", \"Count\": 1, \"Meta\": \"avatar_055\"}]}]}");
    // Comes after the overlay, since the game reads its configs from that folder once it is
    // started.
    OpenDuringTheEvent();
    const Task<> raise = PopupRule()->TryAutoRaiseAtEventStart();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_TRUE(ShowsText("Keep going to win this avatar!")) << "The avatar's tooltip.";
    // Exactly one error is expected, and it has to name the config as well as the reason. The
    // tooltip checked just before shows that refusing the entry did not cost the popup its avatar.
    EXPECT_THAT(_driver->TakeErrors(),
                testing::ElementsAre(testing::AllOf(testing::HasSubstr("\"special_roadmap_chapter_rewards_config\""),
                                                    testing::HasSubstr("not UTF-8"))));
    TapAndWait("StorySpecialPopup/Panel/Close");
    Await("the popup to close", [&] { return raise.IsDone(); });
}

// The page's button opens up after a short delay. Were that delay measured on the device's clock,
// setting it back by 20 seconds would leave it about 18.5 seconds behind after the 1.5 seconds
// waited here, and the press would do nothing.
TEST_F(SpecialStory, TheInfoPageAnswersWhenTheDeviceClockIsSetBackUnderIt) {
    OpenDuringTheEvent();
    const Task<> raise = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    TapAndWait("StorySpecialPopup/Panel/Info");
    AwaitView("IStorySpecialInfoPopupView");
    Do("clock -20");
    _driver->Wait(1.5);
    TapAndWait("StorySpecialInfoPopup/Panel/Continue");
    Await("the info page to close", [] { return !IsShown("IStorySpecialInfoPopupView"); });
}

// Follows the chapter's 12 tickets through both of their places: the progress holds them as soon
// as the flight is seen, and the status bar's counter is read once the flight is over. The second
// entry then has to leave the total at 12, not 24.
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
    Shot("start_tickets");
    Await("the flight to end", [] { return !IsShown("IStorySpecialStartResourcesView"); });
    // The counter gets a second after the flight's view has gone, so that it is read at rest and
    // not while still counting up.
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
    // This time it returns at the marks, as no flight is due. The three seconds that follow give a
    // wrongly granted flight time to show before its absence is checked.
    EnterTheStage();
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IStorySpecialStartResourcesView"));
    EXPECT_EQ(Tickets(), 12);
}

// Uses a chapter of six stages so that the row just completed, the row just opened and locked rows
// can be seen at once. The popup runs here in its roadmap flow, which has no start button and ends
// without a tap.
TEST_F(SpecialStory, FinishingTheThirdOfSixStagesCompletesItsRowOpensTheNextAndClosesByItself) {
    std::string stages;
    // The text passes through `Format`, so doubled braces stand for single ones and `{0}` takes
    // the id. All six entries share one scene, as none of them is entered.
    for (const char* id :
         {"pearl_boathouse", "pearl_grotto", "pearl_lighthouse", "pearl_fourth", "pearl_fifth", "pearl_sixth"})
        stages += Format(
            R"({{"Id": "{0}", "Type": "Building", "BuildingNumber": "Number1", "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true, "SceneName": "story/special/boathouse"}},)",
            id);
    // Drops the comma after the last entry, which would not be valid JSON.
    stages.pop_back();
    Overlay("story/special_roadmap.config.json",
            R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [{"Id": "Sea Pearl", "Stages": [)" + stages + "]}]}}");
    OpenDuringTheEvent();
    const auto special = Resolve<IStorySpecialRoadmapProgress>();
    // Three stages are visited, yet the bar is first read as "2 / 6": the popup opens on the state
    // before the stage just finished and then steps to "3 / 6".
    for (const char* id : {"pearl_boathouse", "pearl_grotto", "pearl_lighthouse"})
        special->MarkStageVisited(id);
    // The story type and the completed quest are set by hand to stand for a stage that was just
    // played to its end. The flow clears the quest flag again, which the last line checks.
    Resolve<IStoryRoadmapProgressProvider>()->SetStoryType(Core::Data::StoryType::Special);
    Resolve<IStoryChapterProvider>()->SetIsQuestCompleted(true);

    const Task<> flow = PopupRule()->StartRoadmapFlow();
    AwaitView("IStorySpecialPopupView");
    // Short on purpose: the popup has to be up, but the bar must not yet have made its step.
    _driver->Wait(0.4);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Bar/Label"), "2 / 6");
    EXPECT_FALSE(IsVisible("StorySpecialPopup/Panel/Start")) << "It closes by itself.";
    EXPECT_FALSE(GameplayIsOn());
    Shot("roadmap_mode");
    Await("the bar's step", [] { return TextOf("StorySpecialPopup/Panel/Bar/Label") == "3 / 6"; });
    // The rows add up to the chapter: three checked, one in progress and two locked make six.
    EXPECT_EQ(FindAllVisible("StorySpecialPopup/Panel/Rows/Row/Check").size(), 3U);
    EXPECT_EQ(FindAllVisible("StorySpecialPopup/Panel/Rows/Row/Progress").size(), 1U) << "The fourth row is open.";
    EXPECT_EQ(FindAllVisible("StorySpecialPopup/Panel/Rows/Row/Lock").size(), 2U);
    Await("the popup to close", [&] { return flow.IsDone() && !IsShown("IStorySpecialPopupView"); });
    EXPECT_TRUE(GameplayIsOn());
    EXPECT_FALSE(Resolve<IStoryChapterProvider>()->IsQuestCompleted());
}

TEST_F(SpecialStory, AfterTheEndTheLeftoverTicketsBecomeTheirRowsRewardsAndBothButtonsGo) {
    // The charge's timings come from their asset.
    Patch("story/special/tickets_conversion_animation.config.json", R"("FinalScale": 1.5)", R"("FinalScale": 1.8)");
    OpenDuringTheEvent();
    // The event's timer runs from a main screen that is built without its show animation: the next start.
    _driver->Restart();
    // The progress and the clock outlast the restart. The chapter is still done and the time still
    // lies in the window, or neither the button nor the popup awaited next would come.
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitView("IGoStorySpecialButtonView");
    // The chapter is still unseen: the popup raises itself at the start.
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Start/Label"), "Start");
    TapAndWait("StorySpecialPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("IStorySpecialPopupView"); });
    // Half a minute and the waits since are gone from the 48 hours, so a little over 47 hours 59
    // minutes is left. The label cuts off what it does not show instead of rounding up: one day
    // and 23 hours.
    EXPECT_EQ(TextOf("GoStorySpecialButton/Button/Timer/Label"), "01d 23h");
    std::string title;
    // Each letter of the title is a node of its own, named by the letter it shows, so the word is
    // put together from seven labels.
    for (const char* letter : {"S", "P", "E", "C", "I", "A", "L"})
        title += TextOf(Format("GoStorySpecialButton/Button/Title/{0}", letter));
    EXPECT_EQ(title, "SPECIAL");
    Shot("button");

    // The chapter was never started, so its 12 tickets were not granted and these three are all
    // there are. The coins are noted before the end so that the conversion's share can be told
    // apart.
    Resolve<ITicketsProgress>()->AddTickets(3);
    const int coins = Resolve<ProgressSystem::ICoinProgress>()->GetCoins();
    MoveTo(SecondFriday.AddHours(48).AddSeconds(5));
    _driver->Wait(1);
    EXPECT_EQ(TextOf("GoStorySpecialButton/Button/Timer/Label"), "Thank you!");
    EXPECT_FALSE(IsShown("IStorySpecialTicketsConversionView"))
        << "The avatar is not won: the popup's button converts.";

    // With the event over, the same flow brings the popup up with "OK" in place of "Start", and
    // pressing it leads to the conversion panel instead of into the story.
    const Task<> popup = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Timer/Label"), "Thank you!");
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Start/Label"), "OK");
    Shot("ended");
    TapAndWait("StorySpecialPopup/Panel/Start");
    AwaitView("IStorySpecialTicketsConversionView");
    EXPECT_TRUE(ShowsText("x3"));
    float largest = 0;
    // Samples the ticket's scale at each poll and keeps the largest, as the peak passes quickly.
    // Asking for `largest > 0` makes sure that the ticket has been seen at all: without it, the
    // moment before it appears would look the same as the moment after it bursts.
    Await("the ticket to burst", [&] {
        const std::vector<Handle<Node>> ticket = FindAllVisible("StorySpecialConversion/Panel/Ticket");
        if (!ticket.empty())
            largest = std::max(largest, ticket.front()->LocalScale().x);
        return IsShown("IStorySpecialTicketsConversionView") && largest > 0 && ticket.empty();
    });
    // 1.6 lies between the two scales, so a ticket that stopped at 1.5 fails while a poll that
    // misses the exact peak of 1.8 can still pass.
    EXPECT_GT(largest, 1.6f) << "It grows toward the asset's 1.8, past the 1.5 that it would take without it.";
    Await("the continue button", [] { return CanPress("StorySpecialConversion/Panel/Continue"); });
    _driver->Wait(1);
    Shot("conversion");
    EXPECT_EQ(Tickets(), 3) << "Nothing goes before the player has seen it.";
    // The panel only shows the conversion; this press carries it out. Three tickets go to zero,
    // the coins rise by the 100 of the row they reach, and the event then closes along with its
    // button.
    TapAndWait("StorySpecialConversion/Panel/Continue");
    Await("the panel to close", [] { return !IsShown("IStorySpecialTicketsConversionView"); });
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), coins + 100);
    Await("the button to go", [] { return !IsShown("IGoStorySpecialButtonView"); });
    EXPECT_FALSE(Config()->IsAvailable()) << "The event is closed.";
}

// The countdowns read the game's time, as the event's rules do: a clock set back changes none of them, and when the
// game's time passes the end both buttons say so, the ticket sale's by going, whatever the device's clock reads. On the
// driver's clock and on the real one, which runs on by itself.
class SpecialStoryOnEitherClock : public SpecialStory, public testing::WithParamInterface<bool> {
protected:
    /// Lets frames run until it holds, within a minute of real time.
    void AwaitOnTheClock(const std::string& what, const std::function<bool()>& condition) {
        // Measured on the steady clock because the test itself moves the game's clock by hours. A
        // deadline on that one could pass at once or never.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            // On a timeout this leaves the helper only; the calling test records the failure and
            // runs on.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "Waited in vain for " << what;
            _driver->Wait(0.5);
        }
    }
};

TEST_P(SpecialStoryOnEitherClock, ItsCountdownsReadTheGamesTimeWhereverTheClockIsSet) {
    OpenDuringTheEvent();
    if (GetParam()) {
        // The real clock, set to where the driver's stood.
        const DateTime at = DateTime::UtcNow();
        // The moment above has to be read before this switch, as afterwards the clock gives the
        // real time. The step that follows may go either way, depending on which side of the event
        // the real date lies.
        Clock::UseReal();
        Clock::Advance(at - Clock::UtcNow());
    }
    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    TapAndWait("StorySpecialPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("IStorySpecialPopupView"); });
    const DateTime end = Config()->EndEventData();
    // 9030 seconds before the end. The 30 seconds over the two and a half hours leave room for the
    // waits in the cases, so that the label does not slip to "02h 29m" of its own accord.
    MoveTo(end - TimeSpan::FromSeconds(2 * 3600 + 30 * 60 + 30));
    // `Seconds` is a step from where the clock stands after the case before, so the cases depend
    // on their order and cannot be moved or run singly.
    struct Case {
        const char* Move;
        int Seconds;
        const char* Shows;
    };
    // The steps back add up to 90000 seconds, which "set right" returns in one go with the label
    // unchanged: time moved forward counts only past the furthest moment already reached. The hour
    // ahead does pass it, so the label drops to "01h 30m", and the last step back cannot undo
    // that.
    const Case cases[] = {
        {"none", 0, "02h 30m"},          {"an hour back", -3600, "02h 30m"}, {"a day more back", -86400, "02h 30m"},
        {"set right", 90000, "02h 30m"}, {"an hour ahead", 3600, "01h 30m"}, {"two hours back", -7200, "01h 30m"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Move);
        Do(Format("clock {0}", each.Seconds));
        _driver->Wait(1);
        EXPECT_EQ(TextOf("GoStorySpecialButton/Button/Timer/Label"), each.Shows);
        // The ticket sale's button is checked in each case too, as a clock set back or forth must
        // not take it away before the end.
        EXPECT_TRUE(IsShown("IGoTicketSaleOfferButtonView"));
    }

    // Set right and a little short of the end, then back two hours again: the end comes with the real time.
    Do(Format("clock {0}", 7200 + 5430 - 5));
    Do("clock -7200");
    AwaitOnTheClock("the end", [] { return TextOf("GoStorySpecialButton/Button/Timer/Label") == "Thank you!"; });
    AwaitOnTheClock("the ticket sale to go", [] { return !IsShown("IGoTicketSaleOfferButtonView"); });
    // The buttons have so far only reacted while they stood. The restart checks that a main screen
    // built after the end tells the player once, through the popup, and then puts up neither of
    // them.
    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    // The next start tells the player that it is over, and then neither button stands.
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Timer/Label"), "Thank you!");
    TapAndWait("StorySpecialPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("IStorySpecialPopupView"); });
    EXPECT_FALSE(IsShown("IGoStorySpecialButtonView"));
    EXPECT_FALSE(IsShown("IGoTicketSaleOfferButtonView"));
}

// `Bool()` runs the test with false and with true. The names replace the plain indices, so a
// failure says which clock it happened on.
INSTANTIATE_TEST_SUITE_P(Clocks, SpecialStoryOnEitherClock, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Real" : "Driver"; });

/// The event ends on the clock, whatever shows: while another panel stands, the cup's "Your reward" for one, the
/// tickets' panel waits its turn and comes once that one has gone.
TEST_F(SpecialStory, TheTicketsPanelOfTheEndWaitsForThePanelThatStands) {
    OpenDuringTheEvent();
    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    TapAndWait("StorySpecialPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("IStorySpecialPopupView"); });
    // With the avatar won, the conversion panel is due by itself when the event ends, without the
    // popup's button. The three tickets give it something to convert.
    Resolve<Components::IRewardService>()->AddResources({{Core::ResourceSystem::ResourceType::Avatar, 1, "avatar_055"}},
                                                        "story_special");
    Resolve<ITicketsProgress>()->AddTickets(3);

    // Any reward panel will do here; one with 100 coins is shown directly. It is up before the
    // clock passes the end, so the conversion has to find it standing.
    const Task<> reward = Views()->Show<Components::IRewardPanelView>(Make<Components::RewardPanelInput>(
        Core::ResourceSystem::ResourceBundle{{{Core::ResourceSystem::ResourceType::Coins, 100}}}, "",
        Components::RewardBoxData{}));
    AwaitView("IRewardPanelView");
    MoveTo(SecondFriday.AddHours(48).AddSeconds(5));
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("IStorySpecialTicketsConversionView")) << "It opened over the reward.";
    // Steps the reward along in tenths of a second and checks at each step that the two panels are
    // never up together. The prefix "Tap to" covers the prompt's different wordings, and the 100
    // steps keep a stuck panel from hanging the test.
    for (int step = 0; step < 100 && !reward.IsDone(); ++step) {
        if (IsVisible("Prompt") && TextOf("Prompt").starts_with("Tap to"))
            Do("tap Tap");
        _driver->Wait(0.1);
        EXPECT_FALSE(IsShown("IStorySpecialTicketsConversionView") && IsShown("IRewardPanelView"))
            << "It opened over the reward.";
    }
    // The loop also ends when its steps run out, so this tells a finished reward from one that got
    // stuck.
    ASSERT_TRUE(reward.IsDone());
    AwaitView("IStorySpecialTicketsConversionView");
    EXPECT_EQ(Tickets(), 3) << "the tickets go as the panel closes";
}

TEST_F(SpecialStory, AMarkThatTheTicketsCannotPayFloatsItsWordForASecondAndAHalf) {
    OpenDuringTheEvent();
    const Task<> raise = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    TapAndWait("StorySpecialPopup/Panel/Start");
    AwaitState("StoryState");
    EnterTheStage();
    Await("the flight to end", [] { return !IsShown("IStorySpecialStartResourcesView"); });
    Await("the marks", [] { return IsVisible("QuestMark/Button"); }, 120);
    _driver->Wait(1);
    Shot("stage");
    // Leaves exactly one ticket, of the 12 granted 11 being taken. The mark tapped below costs
    // more than that, so it has to refuse.
    Resolve<ITicketsProgress>()->RemoveTickets(Tickets() - 1);
    _driver->Wait(0.5);
    const Handle<QuestMarks> marks = Scenes::FindFirst<QuestMarks>(Search::All);
    ASSERT_TRUE(marks && !marks->ButtonsList().empty());
    // The node is copied out of the reply, which is gone at the end of this statement, so that the
    // rectangle below refers to something that still exists. The rectangle holds x, y, width and
    // height, and the tap goes to its middle.
    const Json mark = Do("tree QuestMark/Button").At("nodes").Items().front();
    const auto& rect = mark.At("rect").Items();
    _driver->TapAt({rect[0].AsFloat() + rect[2].AsFloat() / 2, rect[1].AsFloat() + rect[3].AsFloat() / 2});
    _driver->Wait(0.3);
    Shot("not_enough");
    EXPECT_TRUE(ShowsText("Not enough tickets!"));
    EXPECT_EQ(Tickets(), 1) << "Nothing is paid.";
    // With the 0.3 seconds before it, this makes 1.8 seconds since the tap, a little past the
    // second and a half that the word stays.
    _driver->Wait(1.5);
    EXPECT_FALSE(ShowsText("Not enough tickets!"));
}

TEST_F(SpecialStory, NearTheEndItRaisesItselfAtMostOnceAnHourAndAnUnreadableStoredTimeCountsAsNone) {
    OpenDuringTheEvent();
    MoveTo(SecondFriday.AddHours(40));
    // Tries one raise and tells whether the popup came. One that did is closed and its flow
    // awaited, so that the next try starts from a clean main screen and is not refused because a
    // popup still stands.
    const auto raiseNearTheEnd = [this] {
        const Task<> raise = PopupRule()->TryAutoRaiseAtEventEnding();
        _driver->Wait(1.5);
        const bool shown = IsShown("IStorySpecialPopupView");
        if (shown) {
            TapAndWait("StorySpecialPopup/Panel/Close");
            Await("the popup to close", [&] { return raise.IsDone(); });
        }
        return shown;
    };
    // Even this refused try stores the time, and the hour counts from it: 61 minutes later the
    // popup may come, and that showing starts the hour again.
    EXPECT_FALSE(raiseNearTheEnd()) << "An unseen chapter only notes the time.";
    EXPECT_TRUE(Preferences::HasKey(StorySpecialPopupFlows::PREVIOUS_TIME_POPUP_AUTO_RAISED));
    MoveTo(DateTime::Now().AddMinutes(61));
    EXPECT_TRUE(raiseNearTheEnd()) << "An hour on.";
    EXPECT_FALSE(raiseNearTheEnd()) << "Not again within the hour.";

    // The stored time is broken while the last showing is still fresh. The popup comes all the
    // same, which shows that an unreadable value does not block it, and one error is logged. The
    // next try is refused again, so a readable time has replaced the broken one.
    Preferences::SetString(StorySpecialPopupFlows::PREVIOUS_TIME_POPUP_AUTO_RAISED, "not a date");
    EXPECT_TRUE(raiseNearTheEnd()) << "The chapter has been seen: as with no stored time, it shows.";
    EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr("cannot be read")));
    EXPECT_FALSE(raiseNearTheEnd()) << "The time is stored anew.";
}

TEST_F(SpecialStory, AWindowThatCannotBeAndASavedPlaceBeyondTheChapterAreLoggedAndTheGamePlaysOn) {
    // Neither entry can run: the first has a window of 0 hours and the second names a chapter that
    // the roadmap does not have. The start therefore logs one error for each and a third because
    // nothing is left, in that order.
    Overlay("remote/story_special_config.json", R"({"IsFeatureEnabled": true, "AutoPopupRaisingTime": 24,
        "AutoPopupRaisingFrequency": 1, "StartDate": "2026-01-01T00:00:00", "MapData": [
        {"ChapterId": "Strange Signal", "SpecialChapterId": "Sea Pearl", "TicketsCount": 12, "Week": 2, "Day": 5,
         "StartTime": "10:00:00", "Duration": 0},
        {"ChapterId": "Strange Signal", "SpecialChapterId": "Lost Pearl", "TicketsCount": 12, "Week": 2, "Day": 5,
         "StartTime": "10:00:00", "Duration": 48}]})");
    OpenTheMainScreen();
    EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr("lasts 0 hours"),
                                                            testing::HasSubstr("no chapter \"Lost Pearl\""),
                                                            testing::HasSubstr("no chapter to run")));
    // Meets the conditions that would otherwise open the event, so that it can only be the config
    // that keeps it closed.
    FinishTheFirstChapter();
    MoveTo(SecondFriday.AddSeconds(30));
    EXPECT_FALSE(Config()->IsAvailable());
    // Writes a visited mark for a stage that the roadmap does not know straight into the
    // preferences, and the restart reads it. The check uses `Contains`, so other errors of that
    // start may stand beside it.
    Preferences::SetInt("Stage Special pearl_ghost", 1);
    _driver->Restart();
    AwaitState("GameState");
    EXPECT_THAT(_driver->TakeErrors(), testing::Contains(testing::HasSubstr("\"pearl_ghost\"")));
    AwaitUnlocked();
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
}

// Covers a whole chapter's reward: the avatar and 500 coins are in the progress as soon as the
// popup is up, before the box that presents them has been opened. The box must then not pay them
// again.
TEST_F(SpecialStory, TheLastStagePaysTheChaptersAvatarOnceThroughItsBox) {
    OpenDuringTheEvent();
    const auto special = Resolve<IStorySpecialRoadmapProgress>();
    for (const char* id : {"pearl_boathouse", "pearl_grotto", "pearl_lighthouse"})
        special->MarkStageVisited(id);
    Resolve<IStoryRoadmapProgressProvider>()->SetStoryType(Core::Data::StoryType::Special);
    // As the chapter's last quest leaves it.
    ProgressSystem::SavedValue::Write("is_roadmap_special_reward_chapter_scheduled", true);
    // The flag was written by its key, so this makes sure that the provider really reads that key.
    // Otherwise the flow below would have nothing to pay.
    ASSERT_TRUE(Resolve<IStoryChapterProvider>()->IsRewardScheduled());
    const int coins = Resolve<ProgressSystem::ICoinProgress>()->GetCoins();

    const Task<> flow = PopupRule()->StartRoadmapFlow();
    AwaitView("IStorySpecialPopupView");
    EXPECT_TRUE(Resolve<Player::IAvatarService>()->GetAvatarIsOpen("avatar_055")) << "Paid as the popup opens.";
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), coins + 500);
    // The label is read only once it is visible; the order of the two conditions keeps the text
    // from being asked of a node that is not there yet.
    Await("the bar's last step", [] {
        return IsVisible("StorySpecialPopup/Panel/Bar/Label") && TextOf("StorySpecialPopup/Panel/Bar/Label") == "3 / 3";
    });
    Await("the reward box", [] { return IsShown("IRewardPanelView"); });
    _driver->Wait(1);
    Shot("chapter_box");
    // Tapping is part of the wait: each poll answers the box's prompt if it is up, then lets a
    // little time pass and asks whether the flow has ended.
    Await(
        "the popup to close",
        [&] {
            if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                Do("tap Tap");
            _driver->Wait(0.2);
            return flow.IsDone();
        },
        60);
    EXPECT_FALSE(IsShown("IStorySpecialPopupView"));
    EXPECT_FALSE(Resolve<IStoryChapterProvider>()->IsRewardScheduled());
    // Read again after the box has been tapped through: still 500 more than at the start, not
    // 1000.
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), coins + 500) << "Once.";
}

// A player who leaves the story between stages comes back to the main screen, which converts the tickets of a story
// that is over; the chapter finished later must still pay its avatar and coins when the story next opens.
TEST_F(SpecialStory, AChapterFinishedAfterAReturnToTheMainScreenStillPaysItsRewardWhenTheStoryOpens) {
    // The conversion is tried twice before the reward is paid, once with a stage done and once
    // with all three. Were the chapter marked as claimed at either of them, it would leave the
    // event and its avatar and coins could not be paid any more.
    OpenDuringTheEvent();
    const auto special = Resolve<IStorySpecialRoadmapProgress>();
    const auto conversion = Resolve<IStorySpecialConversionService>();
    special->MarkStageVisited("pearl_boathouse");
    // As after every story: nothing is over yet, and the avatar is still to come.
    const Task<> first = conversion->TryShowConversionPanelAfterComplete();
    for (const char* id : {"pearl_grotto", "pearl_lighthouse"})
        special->MarkStageVisited(id);
    Resolve<IStoryRoadmapProgressProvider>()->SetStoryType(Core::Data::StoryType::Special);
    ProgressSystem::SavedValue::Write("is_roadmap_special_reward_chapter_scheduled", true);
    // The ending tapped through: the main screen comes again before the story's screen has paid the chapter.
    const Task<> second = conversion->TryShowConversionPanelAfterComplete();
    // Gives the second try time to run its course, so that the checks below see what it has done.
    _driver->Wait(0.5);
    EXPECT_FALSE(special->IsAvatarClaimedAndConversed()) << "Nothing is claimed before the avatar is paid.";
    ASSERT_TRUE(Config()->IsAvailable()) << "The finished chapter stays in the event until its reward is paid.";
    const int coins = Resolve<ProgressSystem::ICoinProgress>()->GetCoins();

    const Task<> flow = PopupRule()->StartRoadmapFlow();
    AwaitView("IStorySpecialPopupView");
    EXPECT_TRUE(Resolve<Player::IAvatarService>()->GetAvatarIsOpen("avatar_055"));
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), coins + 500);
    Await(
        "the popup to close",
        [&] {
            if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                Do("tap Tap");
            _driver->Wait(0.2);
            return flow.IsDone();
        },
        60);
    EXPECT_FALSE(Config()->IsAvailable()) << "Paid, and with no ticket left, the special story is complete.";
}

// A save made before carries the flag although the avatar is still closed: the reward is still due.
TEST_F(SpecialStory, AFinishedChapterWhoseAvatarIsClosedStaysInTheEventWhateverTheSaveSays) {
    // Leaving the event takes both the saved flag and an open avatar. The flag alone changes
    // nothing at first; unlocking the avatar then closes the event, and the ticket added beside it
    // does not hold it open.
    OpenDuringTheEvent();
    const auto special = Resolve<IStorySpecialRoadmapProgress>();
    for (const char* id : {"pearl_boathouse", "pearl_grotto", "pearl_lighthouse"})
        special->MarkStageVisited(id);
    special->SetAvatarClaimedAndConversed(true);
    EXPECT_TRUE(Config()->IsAvailable());
    Resolve<Player::IAvatarService>()->UnlockAvatar("avatar_055", Core::Data::AvatarLocationSource::Roadmap);
    Resolve<ITicketsProgress>()->AddTickets(1);
    EXPECT_FALSE(Config()->IsAvailable()) << "Paid and converted, the chapter leaves the event.";
}

// On the last day of a month whose window was in its middle, the event that nobody closed is still there for its
// leftover tickets; what the other features pay is their own again.
TEST_F(SpecialStory, PastItsWindowAnEventLeftOpenPaysNoTicketsOfItsOwn) {
    // Separates two questions that the config answers: `IsAvailable` stays true until the event
    // has been closed, while `IsRunning` follows its window. What the other features pay goes by
    // the window, so they stop paying tickets although the event is still there.
    OpenDuringTheEvent();
    for (const auto& [feature, pays] : TicketPayers())
        EXPECT_TRUE(pays) << "While the event runs, the " << feature << " pays tickets.";
    // The window closed on the 15th at 10:00, so this is more than two weeks past it and still in
    // the same month.
    MoveTo(DateTime(2026, 3, 31, 12, 0, 0));
    ASSERT_TRUE(Config()->IsAvailable()) << "Ended, not closed.";
    EXPECT_FALSE(Config()->IsRunning());
    for (const auto& [feature, pays] : TicketPayers())
        EXPECT_FALSE(pays) << "After the window, the " << feature << " pays no tickets.";
    Resolve<IStoryRoadmapProgressProvider>()->SetStoryType(Core::Data::StoryType::Special);
    const Task<> start = Resolve<StorySpecialRule>()->StartFlow();
    _driver->Wait(1);
    EXPECT_EQ(Tickets(), 0) << "Nor does the special story grant its chapter's start tickets.";
    // The claim is not recorded either, so the missing tickets are not merely a payment that was
    // noted and lost.
    EXPECT_FALSE(Resolve<ProgressSystem::IStorySpecialProgress>()->GetIsChapterRewardClaimed("Sea Pearl"));
}

TEST_F(SpecialStory, TheBoathouseIsRepairedWithTicketsAndItsRowIsCheckedOffAfterwards) {
    OpenDuringTheEvent();
    const Task<> raise = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    TapAndWait("StorySpecialPopup/Panel/Start");
    AwaitState("StoryState");
    EnterTheStage();
    Await("the flight to end", [] { return !IsShown("IStorySpecialStartResourcesView"); });
    // Taken before the first repair, as the special story must spend tickets and leave the energy
    // as it was.
    const int energy = Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy();
    // Pays each repair on offer and taps through what is said, until the stage's end brings the popup.
    Await(
        "the popup after the stage",
        [this] {
            // Asked first at each poll, so that no tap meant for a mark or a conversation lands on
            // the popup once it has come.
            if (IsShown("IStorySpecialPopupView"))
                return true;
            // Asks for the marks anew each time, as paying one changes what is on offer. Without a
            // mark the tap goes to the talk point and moves the conversation on.
            const Json marks = Do("tree QuestMark/Button").At("nodes");
            if (!marks.Items().empty()) {
                const auto& rect = marks.Items().front().At("rect").Items();
                _driver->TapAt({rect[0].AsFloat() + rect[2].AsFloat() / 2, rect[1].AsFloat() + rect[3].AsFloat() / 2});
                _driver->Wait(0.5);
                return false;
            }
            _driver->TapAt(TalkPoint());
            _driver->Wait(0.5);
            return false;
        },
        240);
    // The stage's repairs cost seven tickets together, which leaves five of the chapter's 12.
    EXPECT_EQ(Tickets(), 12 - 7);
    EXPECT_EQ(Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy(), energy) << "The special story spends tickets.";
    Await("the bar's step", [] {
        return IsVisible("StorySpecialPopup/Panel/Bar/Label") && TextOf("StorySpecialPopup/Panel/Bar/Label") == "1 / 3";
    });
    EXPECT_EQ(FindAllVisible("StorySpecialPopup/Panel/Rows/Row/Check").size(), 1U);
    EXPECT_FALSE(IsVisible("StorySpecialPopup/Panel/Start"));
    Shot("after_stage");
    Await("the popup to close by itself", [] { return !IsShown("IStorySpecialPopupView"); });
}

// Nothing keeps the popup from coming up again while the stage of its first start comes in, and its start then enters
// the story a second time, over the first entry.
TEST_F(SpecialStory, ASecondStartWhileTheStageComesInStillEndsOnAPlayableStage) {
    OpenDuringTheEvent();
    const Task<> first = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    _driver->Wait(1);
    _driver->Tap("StorySpecialPopup/Panel/Start");
    AwaitState("StoryState");
    // The stage's scene is already active here, but its play has not begun: the first entry is
    // still under way when the popup is raised again.
    Await("the stage's scene", [] { return Scenes::ActiveName() == StageScene(); });
    const Task<> second = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    // The popup can be there while the curtain of the first entry is still closed, so the second
    // press waits until it has opened.
    AwaitOpenCurtain();
    _driver->Wait(1);
    EXPECT_EQ(TextOf("StorySpecialPopup/Panel/Start/Label"), "Continue");
    _driver->Tap("StorySpecialPopup/Panel/Start");
    AwaitAPlayableStage();
}

// However the second entry is timed: as the first one's curtain closes, as its scene comes in, or once its stage is
// under way.
TEST_F(SpecialStory, TheStoryEnteredAgainAtAnyMomentOfItsEntryPlaysItsStageOnce) {
    // One point in the first entry at which the second is sent. `AfterTheOpening` plays up to the
    // marks first; `Reached` is then awaited, and where it returns true at once the second entry
    // follows without delay.
    struct Moment {
        const char* Name;
        bool AfterTheOpening;
        std::function<bool()> Reached;
    };
    const Moment moments[] = {
        {"the curtain closes", false, [] { return true; }},
        {"the scene is in", false, [] { return Scenes::ActiveName() == StageScene(); }},
        {"the marks are up", true, [] { return true; }},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.Name);
        // There is no driver on the first pass. On the later ones its errors are looked at before
        // it is dropped, as they go with it; each moment then gets a newly started game.
        if (_driver)
            EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
        _driver.reset();
        OpenDuringTheEvent();
        const Task<> raise = PopupRule()->StartFlow();
        AwaitView("IStorySpecialPopupView");
        _driver->Wait(1);
        _driver->Tap("StorySpecialPopup/Panel/Start");
        AwaitState("StoryState");
        if (moment.AfterTheOpening)
            AwaitAPlayableStage();
        Await(moment.Name, moment.Reached);
        // Enters the state directly instead of through the popup, so that the second entry falls
        // on the chosen moment without a popup's own delays.
        FSM::GoStory(StateMachine(), {.StoryType = Core::Data::StoryType::Special,
                                      .CurtainType = Core::Data::CurtainType::PlaneAndClouds});
        AwaitAPlayableStage();
    }
}

namespace {

// Adds the looking to the playing: `Look` checks one still screen and remembers its faults, while
// `_everyFrame` checks the frames in between. The parameter is the screen's size.
class SpecialStoryPeople : public SpecialStory, public testing::WithParamInterface<Vec2Int> {
protected:
    /// A bubble that has grown to its size.
    static bool BubbleStands() {
        // Slightly under full size, as a scale that is animated to 1 may end a rounding error
        // short of it.
        return std::ranges::any_of(Scenes::FindAll<Components::Bubbles::SpeechView>(Search::Active),
                                   [](const auto& view) { return view->GetNode().LocalScale().x >= 0.999f; });
    }
    /// The stage on the screen, by the last part of its scene's name.
    static std::string StageName() {
        // "story/special/boathouse" gives "boathouse". A name without a slash comes back whole,
        // because `npos + 1` wraps round to 0.
        const std::string scene = Scenes::ActiveName();
        return scene.substr(scene.rfind('/') + 1);
    }
    /// Checks the screen, and keeps its picture as `group_<shape>_<number>[_page].png`.
    void Look(const std::string& group, const std::string& page = "") {
        const Vec2Int size = GetParam();
        const std::string where = fmt::format("{} at {}x{}", StageName(), size.x, size.y);
        std::vector<std::string> seen = Testing::StoryFaces::Faults(*_driver, where);
        std::ranges::move(Testing::StoryFaces::SpeakerFaults(*_driver, where), std::back_inserter(seen));
        // The same fault shows again in look after look of one stage, so it is kept only once and
        // the final list stays readable.
        for (std::string& fault : seen)
            if (!Contains(_faults, fault))
                _faults.push_back(std::move(fault));
        // A line still standing since the last picture is no new one.
        const std::string lines = Testing::StoryFaces::StandingLines();
        // `exchange` stores the new lines and returns the old ones, which are compared. With no
        // lines standing it is not reached, so the last ones stay remembered and a line seen again
        // after an empty screen is still no new one.
        const bool again = !lines.empty() && std::exchange(_linesShown, lines) == lines;
        // Only the picture depends on the folder and on new lines; the checks above have run
        // either way. The number goes up only when a picture is taken, so the files have no gaps
        // in their numbering.
        if (const char* folder = std::getenv("STORY_PEOPLE_SHOTS"); folder && !again)
            _driver->Shot(fmt::format("{}/{}_{}x{}_{:03}{}.png", folder, group, size.x, size.y, ++_looks,
                                      page.empty() ? "" : "_" + page));
    }
    /// A popup, looked at once as it has first come up.
    void LookAtPopup(const std::string& group, const std::string& page) {
        // The caller's loop meets the same popup on pass after pass. The set lets each pair of
        // group and page through once, and the later calls return at once without waiting.
        if (!_lookedAt.insert(group + page).second)
            return;
        // One that comes as the story goes home shows once the curtain has opened on it.
        AwaitOpenCurtain();
        _driver->Wait(1);
        Testing::StoryFaces::AwaitWholeTitles(*_driver);
        Look(group, page);
    }

    std::vector<std::string> _faults;
    Testing::StoryFaces::EveryFrame _everyFrame;
    int _looks = 0;
    std::string _linesShown;
    std::set<std::string> _lookedAt;
};

}

/// The special story opened from its popup in its window and bought through with tickets to spare, stage by stage,
/// looked at whenever its marks stand, someone has spoken up or a popup has come, until the main screen follows its
/// last stage, whose status bar then shows the chapter's coins. `STORY_PEOPLE_SHOTS=FOLDER` keeps a picture of each
/// look.
TEST_P(SpecialStoryPeople, ItsPopupsAndStagesLeaveEveryFaceClearAndEverySpeakerOnTheScreen) {
    // Set before the game is opened, so that the frames of the start are checked as well. The hook
    // refers to this fixture's own member.
    _eachFrame = [this] { _everyFrame.Check(); };
    OpenDuringTheEvent(GetParam());
    // Added to the chapter's own 12, so that no stage comes to a halt for want of tickets.
    Resolve<ITicketsProgress>()->AddTickets(60);
    const Task<> raise = PopupRule()->StartFlow();
    AwaitView("IStorySpecialPopupView");
    LookAtPopup("special_popup", "start");
    TapAndWait("StorySpecialPopup/Panel/Info");
    AwaitView("IStorySpecialInfoPopupView");
    LookAtPopup("special_popup", "info");
    _driver->Wait(1.5);
    TapAndWait("StorySpecialInfoPopup/Panel/Continue");
    Await("the info page to close", [] { return !IsShown("IStorySpecialInfoPopupView"); });
    TapAndWait("StorySpecialPopup/Panel/Start");
    AwaitState("StoryState");
    std::set<std::string> stages;
    int repairs = 0;
    // At 0.3 a pass the limit allows 3000 passes. The waits inside the branches are not counted,
    // so the time really spent can be longer.
    for (double waited = 0; waited < 900 && Game::DescribeGame().State != "GameState"; waited += 0.3) {
        // The branches go by what lies on top: the reward's box comes up over the popup, and both
        // lie over the stage, so marks and conversation are only looked at when neither is there.
        if (IsShown("IRewardPanelView")) {
            LookAtPopup("reward_panel", StageName());
            // Its box opens at a tap, and a tap takes what it gives.
            _driver->TapAt({Screen::Width() / 2.f, Screen::Height() / 2.f});
        } else if (IsShown("IStorySpecialPopupView")) {
            LookAtPopup("special_popup", StageName() + "_done");
        } else if (BubbleStands()) {
            // A bubble can stand at full size while its line is still coming in, so the whole text
            // is awaited before the look. Only then does the tap move the talk on.
            Testing::StoryFaces::AwaitWholeLines(*_driver);
            Look(StageName());
            _driver->TapAt(TalkPoint());
        } else if (const Json marks = Do("tree QuestMark/Button"); !marks.At("nodes").Items().empty()) {
            _driver->Wait(0.8);
            Look(StageName());
            const bool firstMarks = stages.insert(StageName()).second;
            // Asked again after the wait and the look, as the marks may have moved or gone since.
            // With none left the pass ends early and the loop looks anew at what is showing.
            const Json tree = Do("tree QuestMark/Button");
            if (tree.At("nodes").Items().empty())
                continue;
            const auto& rect = tree.At("nodes").Items().front().At("rect").Items();
            const Vec2 mark{rect[0].AsFloat() + rect[2].AsFloat() / 2, rect[1].AsFloat() + rect[3].AsFloat() / 2};
            if (firstMarks) {
                // Once a stage, a mark that the tickets cannot pay raises its word over the stage.
                const int tickets = Tickets();
                // All tickets are taken away for one tap and given back afterwards. The wait that
                // follows lets the word fade, so that it does not stand in the next look, and the
                // tap after that pays for the repair.
                Resolve<ITicketsProgress>()->RemoveTickets(tickets);
                _driver->TapAt(mark);
                _driver->Wait(0.4);
                Look(StageName());
                Resolve<ITicketsProgress>()->AddTickets(tickets);
                _driver->Wait(1.5);
            }
            _driver->TapAt(mark);
            // Counts the taps on marks, not confirmed payments; the check after the loop asks for
            // at least nine of them.
            ++repairs;
            _driver->Wait(1);
        }
        _driver->Wait(0.3);
    }
    EXPECT_EQ(Game::DescribeGame().State, "GameState")
        << "the story was bought through and left for the main screen; showing " << Do("state").Dump();
    // The set is sorted, so this is alphabetical order and not the order of play. The names are
    // those of the scenes, which is why the last reads "pearl_light" although its stage is
    // "pearl_lighthouse".
    EXPECT_THAT(stages, testing::ElementsAre("boathouse", "grotto", "pearl_light"));
    EXPECT_GT(repairs, 8);
    _driver->Wait(2);
    EXPECT_EQ(StatusBar()->CoinView()->GetCounter(), Resolve<ProgressSystem::ICoinProgress>()->GetCoins())
        << "the chapter's coins reached the status bar";
    // The faults are gathered through the whole run and judged only here, so one run reports all
    // that it met instead of stopping at the first.
    EXPECT_THAT(_faults, testing::IsEmpty());
    EXPECT_THAT(_everyFrame.Faults(), testing::IsEmpty());
}

// The shapes reach from the broad 3:4 of 768x1024 over 9:16 to the narrow 9:21 of 540x1260. 9:16
// and 9:20 each come in two resolutions, which tells a fault of the shape from one of the scale.
INSTANTIATE_TEST_SUITE_P(EveryShape, SpecialStoryPeople,
                         testing::Values(Vec2Int{720, 1280}, Vec2Int{540, 960}, Vec2Int{540, 1200}, Vec2Int{540, 1260},
                                         Vec2Int{768, 1024}, Vec2Int{1080, 2400}),
                         [](const testing::TestParamInfo<Vec2Int>& info) {
                             // Makes names such as "720x1280". A test's name may hold only
                             // letters, digits and underscores, so the sizes are joined by an "x".
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}
