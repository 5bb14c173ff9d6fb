/*
 * Drives the running game through its login calendar, the gift for a player who was away, and the
 * ways coins reach the status bar counter, checking the saved record against what the screen
 * shows. Most tests lay a config overlay, launch, wait for GameState and the popup, act through
 * taps, then read the progress services again. Days pass by the driver's clock command, which adds
 * seconds, and a restart shows what the save kept. LoginCalendar holds the common steps, and the
 * later fixtures build on it with other starting saves. A baseline such as the coin count must be
 * read before the tap that pays.
 */
#include "core/data/serializable_time.h"
#include "engine/render/screen.h"
#include "game/components/rewards/reward_panel.h"
#include "game/data/data_utility.h"
#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/features/daily_rewards/daily_reward_popup.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/store/saved_value.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_special.h"
#include "game/popups/player_compensation/player_compensation_popup.h"
#include "runtime/enums.h"
#include "runtime/signal_bus.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::DailyRewards {
namespace {

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;
using testing::HasSubstr;

/// The driver's day begins at noon.
constexpr double HalfADay = 12 * 3600;
constexpr double Day = 24 * 3600;

// The static readers resolve their service afresh on each call, so a test can use them on both
// sides of a restart without holding a stale reference.
class LoginCalendar : public MainScreenScenario {
protected:
    /// On the main screen, with the calendar open to a new player.
    void BootToGameState() {
        // The overlay has to be laid before Launch, so that the boot already finds the calendar's
        // gate at 0.
        Opened("ShowDailyRewardAfterLevel");
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
    }

    /// The shipped first steps, with the feature open from the start and no level played first.
    void Opened(std::string_view gate) {
        // Clears an earlier overlay first, so the text read next is the shipped config and not one
        // already edited.
        Assets::SetOverlay({});
        std::string text = Assets::ReadText("remote/ftue_config.json");
        for (const std::string_view member : {std::string_view("ForceExitAfterLevel"), gate}) {
            // Finds the member by its quoted name and colon. It must be in the file: with no match
            // the position is npos, and the replace below throws std::out_of_range.
            const size_t at = text.find(Format("\"{0}\":", member));
            // The 3 stands for two quotes and the colon, so the search starts right after the
            // colon and stops at the comma, newline or brace that ends the value. For example,
            // "X": 12, becomes "X": 0, with its comma kept. This holds for plain numbers and
            // flags, not for a value with a comma inside.
            const size_t end = text.find_first_of(",\n}", at + member.size() + 3);
            text.replace(at, end - at, Format("\"{0}\": 0", member));
        }
        // Laid once, after both members are changed, so the game gets the two edits together.
        Overlay("remote/ftue_config.json", text);
    }

    static Ref<ProgressSystem::IDailyRewardProgress> Record() {
        return Resolve<ProgressSystem::IDailyRewardProgress>();
    }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    static bool CalendarIsUp() { return IsShown("IDailyRewardPopupView"); }
    // Judges by the tick on the card, not by the record, so a test can compare the two.
    static bool CardIsClaimed(int day) { return IsVisible(Format("Week/Day{0}/Check/Tick", day)); }

    void AwaitCalendar() {
        // Being shown is not enough: the button must also take a press, or a tap sent during the
        // opening could be lost.
        Await("the calendar", [] { return CalendarIsUp() && CanPress("DailyRewardPopup/Panel/Claim"); });
        // A further second passes before the caller measures nodes or taps.
        _driver->Wait(1);
    }
    // Returns only when the popup is gone, so the coins and indexes read afterwards are those left
    // by the finished claim. It does not suit a claim that opens a chest, because nothing here
    // taps the reward panel away.
    void Claim() {
        _driver->Tap("DailyRewardPopup/Panel/Claim");
        Await("the calendar to close", [] { return !CalendarIsUp(); });
    }
    /// Takes the panel of a month's chest away.
    void OpenAnyPanel() {
        // The condition does the work: each poll taps the panel if one is up, so several in a row
        // are cleared. With no panel up it ends at once, so a caller expecting one must wait for
        // it to appear first.
        Await(
            "the panels to close",
            [&] {
                if (IsShown("IRewardPanelView"))
                    _driver->TapAt({540, 700});
                return !IsShown("IRewardPanelView");
            },
            60);
    }
    // Reaches the calendar on a day already claimed, when it no longer opens by itself. It waits
    // for the popup to show but, unlike AwaitCalendar, does not ask whether the button can be
    // pressed.
    void OpenFromTheMenu() {
        TapAndWait("Bar/Settings");
        TapAndWait("Calendar");
        Await("the calendar", [] { return CalendarIsUp(); });
        _driver->Wait(1);
    }
};

TEST_F(LoginCalendar, ADayIsPaidOnceAcrossARestartAndTheNextDayOffersTheNextCard) {
    BootToGameState();
    AwaitCalendar();
    EXPECT_THAT(Do("tree Week/Day7/Title").Dump(), HasSubstr("Day 7"));
    EXPECT_EQ(TextOf("Week/Day1/Title"), "Day 1");
    // Read before the claim, as the base for both later checks: 100 coins more after the claim,
    // and still only 100 more after the restart.
    const int coins = Coins();
    Claim();
    EXPECT_EQ(Coins(), coins + 100);
    // The day index counts cards taken this week and so also points, from zero, at the next card:
    // 1 after the first claim means Day 2 is next. The month index counts claims in the same way.
    EXPECT_EQ(Record()->GetDayIndex(), 1);
    EXPECT_EQ(Record()->GetMonthIndex(), 1);

    Do("restart");
    AwaitState("GameState");
    AwaitUnlocked();
    // Gives the calendar time to come up wrongly; checked at once, its absence would prove
    // nothing.
    _driver->Wait(2);
    EXPECT_FALSE(CalendarIsUp()) << "Today's card is claimed.";
    EXPECT_EQ(Coins(), coins + 100);

    OpenFromTheMenu();
    EXPECT_TRUE(CardIsClaimed(1));
    // The same button serves both states: on a claimed day it reads OK and only closes the popup.
    EXPECT_EQ(TextOf("DailyRewardPopup/Panel/Claim/Label"), "OK");
    // The claim was made just after noon, so a little under twelve hours remain until midnight and
    // the hours read 11.
    EXPECT_THAT(TextOf("DailyRewardPopup/Panel/Timer"), HasSubstr("11h"));
    TapAndWait("DailyRewardPopup/Panel/Claim");
    EXPECT_FALSE(CalendarIsUp());

    // Twelve hours and a minute from just after noon lands shortly past midnight: the next day,
    // with none missed.
    Do(Format("clock {0}", HalfADay + 60));
    AwaitCalendar();
    EXPECT_TRUE(CardIsClaimed(1));
    Claim();
    EXPECT_EQ(Record()->GetDayIndex(), 2);
    EXPECT_EQ(Record()->GetMonthIndex(), 2);
}

// Checks the left and right edges only, since a narrow screen squeezes the tip sideways.
TEST_F(LoginCalendar, TheLastChestsTipStaysWithinThePanelOnANarrowScreen) {
    BootToGameState();
    Screen::SetSize({540, 1260});
    AwaitCalendar();
    const std::vector<Handle<Node>> chests = FindAllVisible("Month/Milestones/Milestone");
    // The size is asserted before back() is used, which on an empty vector would be undefined.
    ASSERT_EQ(chests.size(), 3u);
    _driver->Tap(*chests.back());
    _driver->Wait(0.6);
    // Optionals tell a node that was not found from one with an empty rectangle, so a missing tip
    // fails the assertion instead of passing the comparisons.
    std::optional<Rect> panel;
    std::optional<Rect> tip;
    for (const VisibleNode& node : VisibleNodes()) {
        if (node.Path.ends_with("DailyRewardPopup/Panel"))
            panel = node.Bounds;
        if (node.Path.ends_with("Milestone/rewards_and_avatar/Body/Background"))
            tip = node.Bounds;
    }
    ASSERT_TRUE(panel && tip);
    EXPECT_GE(tip->X, panel->X);
    EXPECT_LE(tip->X + tip->Width, panel->X + panel->Width);
}

/// Whether one rectangle stands whole inside another, give or take a pixel.
bool Within(const Rect& inner, const Rect& outer) {
    // The slack applies to each edge by itself: an outer box from 10 to 110 accepts an inner one
    // from 9 to 111.
    return inner.X >= outer.X - 1 && inner.Y >= outer.Y - 1 && inner.Max().x <= outer.Max().x + 1 &&
           inner.Max().y <= outer.Max().y + 1;
}

/// Where a node shows on the screen, in pixels from the top left; none while it is hidden.
std::optional<Rect> BoundsOf(std::string_view path) {
    // Takes the first visible node whose path ends this way, so a path shared by several nodes
    // needs more of its parents spelled out. The result is a snapshot: after a resize or an
    // animation it has to be asked for again.
    for (const VisibleNode& node : VisibleNodes()) {
        if (node.Path.ends_with(path))
            return node.Bounds;
    }
    return std::nullopt;
}

// Covers three openings: the first by itself, one from the menu on the same day, and the next
// day's.
TEST_F(LoginCalendar, TheChestsHintComesByItselfOnTheFirstOpeningOnlyPointingAtTheLastChest) {
    BootToGameState();
    Screen::SetSize({540, 960});
    AwaitCalendar();
    constexpr std::string_view Hint = "Milestones/Milestone/rewards_and_avatar/Body/Background";
    const std::optional<Rect> panel = BoundsOf("DailyRewardPopup/Panel");
    const std::optional<Rect> hint = BoundsOf(Hint);
    const std::optional<Rect> tail = BoundsOf("Milestone/rewards_and_avatar/Body/Tail");
    std::vector<Rect> chests;
    for (const VisibleNode& node : VisibleNodes()) {
        if (node.Path.ends_with("Month/Milestones/Milestone"))
            chests.push_back(node.Bounds);
    }
    ASSERT_TRUE(panel && hint && tail) << "The first opening shows what the month's last chest holds.";
    ASSERT_EQ(chests.size(), 3u);
    EXPECT_GE(hint->X, panel->X);
    EXPECT_LE(hint->X + hint->Width, panel->X + panel->Width);
    const Rect& last = chests.back();
    // The tail's middle must lie within 20 pixels of the chest's middle, and its top within 20 of
    // the chest's bottom edge, so here the bubble hangs below the chest.
    EXPECT_NEAR(tail->X + tail->Width / 2, last.X + last.Width / 2, 20) << "It points up at the last chest.";
    EXPECT_NEAR(tail->Y, last.Y + last.Height, 20);
    EXPECT_EQ(TextOf(Format("{0}/Label", Hint)), "Keep going to win this avatar!");
    // Day 30's coins and boomerangs; its avatar is the portrait.
    EXPECT_EQ(TextOf(Format("{0}/Rewards/Slot1/Amount", Hint)), "1000");
    EXPECT_EQ(TextOf(Format("{0}/Rewards/Slot2/Amount", Hint)), "x2");
    EXPECT_FALSE(IsVisible(Format("{0}/Rewards/Slot3", Hint)));
    // The flag is true once the first opening has happened. It does not mean that this opening is
    // the first, which is why setting it to false brings the hint back.
    EXPECT_TRUE(Record()->IsFirstTimeOpened());

    Claim();
    OpenFromTheMenu();
    // Leaves time for a hint that would come late, so that its absence counts.
    _driver->Wait(1);
    EXPECT_FALSE(BoundsOf(Hint)) << "Later openings keep the days uncovered.";
    TapAndWait("DailyRewardPopup/Panel/Claim");
    Do(Format("clock {0}", HalfADay + 60));
    AwaitCalendar();
    EXPECT_FALSE(BoundsOf(Hint)) << "Nor does the next day's calendar show it.";
}

TEST_F(LoginCalendar, TheChestsHintStandsBesideItsChestAndCoversNothingOfTheCalendarAtEveryShape) {
    BootToGameState();
    // Sizes are width by height, from tall phones to one landscape shape. The calendar stays up
    // within a pass, and each pass uses up one day's claim.
    for (const Vec2& size : {Vec2(540, 960), Vec2(720, 1280), Vec2(1080, 1920), Vec2(600, 800), Vec2(1080, 2400),
                             Vec2(1280, 720), Vec2(540, 1260), Vec2(768, 1024)}) {
        // Adds the size to each failure message; without it a failed check would not tell which
        // pass it came from.
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        AwaitCalendar();
        constexpr std::string_view Hint = "Milestones/Milestone/rewards_and_avatar/Body/Background";
        const std::optional<Rect> hint = BoundsOf(Hint);
        const std::optional<Rect> tail = BoundsOf("Milestone/rewards_and_avatar/Body/Tail");
        const std::optional<Rect> panel = BoundsOf("DailyRewardPopup/Panel");
        ASSERT_TRUE(hint && tail && panel);
        // These parts must stay readable under the hint. Each is checked twice: clear of the
        // bubble, and whole inside the panel.
        std::vector<std::string> kept{"DailyRewardPopup/Panel/PlayEveryDay", "DailyRewardPopup/Panel/NextReward",
                                      "DailyRewardPopup/Panel/Claim", "DailyRewardPopup/Panel/Month/Track",
                                      "Month/Bars/Bar1/Label"};
        for (int day = 1; day <= 7; ++day)
            kept.push_back(Format("Week/Day{0}/Background", day));
        for (const std::string& path : kept) {
            const std::optional<Rect> shown = BoundsOf(path);
            // Asserted, not merely expected, because the next lines dereference the optional.
            ASSERT_TRUE(shown) << path;
            EXPECT_FALSE(hint->Overlaps(*shown)) << path;
            EXPECT_TRUE(Within(*shown, *panel)) << path;
        }
        std::vector<Rect> chests;
        for (const VisibleNode& node : VisibleNodes()) {
            if (node.Path.ends_with("Month/Milestones/Milestone"))
                chests.push_back(node.Bounds);
        }
        ASSERT_EQ(chests.size(), 3u);
        for (const Rect& chest : chests)
            EXPECT_FALSE(hint->Overlaps(chest)) << chest.X;
        // Its tail points at the last chest from close by.
        const Rect& last = chests.back();
        // Looser than a fixed distance from the middle: the tail may point anywhere across the
        // chest's width.
        EXPECT_GE(tail->X + tail->Width / 2, last.X);
        EXPECT_LE(tail->X + tail->Width / 2, last.X + last.Width);
        // The smaller of two gaps is taken, tail top to chest bottom or tail bottom to chest top,
        // so the bubble may stand below or above the chest. The limit grows with the screen: 24
        // pixels at a height of 960, 60 at 2400.
        EXPECT_LT(std::min(std::abs(tail->Y - (last.Y + last.Height)), std::abs(tail->Y + tail->Height - last.Y)),
                  size.y / 40);
        EXPECT_TRUE(Within(*hint, *panel));
        // Its words and amounts stand whole inside it, at the size the game's other words have.
        for (const VisibleNode& node : VisibleNodes()) {
            // Looks for the hint's path anywhere in the node's path, not just at the end, to catch
            // all the texts nested in it. Nodes with empty text are passed over.
            if (node.Path.find(Hint) != std::string::npos && node.Text && !node.Text->empty())
                EXPECT_TRUE(Within(node.Bounds, *hint)) << node.Path;
        }
        const std::optional<Rect> words = BoundsOf(Format("{0}/Label", Hint));
        const std::optional<Rect> heading = BoundsOf("DailyRewardPopup/Panel/PlayEveryDay");
        ASSERT_TRUE(words && heading);
        // The heading serves as the measure of one line. The 2.6 leaves room for two lines and
        // their spacing, while three lines of the same height would go over it.
        EXPECT_LE(words->Height, 2.6f * heading->Height) << "Two lines at most.";
        Claim();
        // The next day's calendar, as a new player's.
        Record()->SetFirstTimeOpened(false);
        // The flag is reset before the clock moves, because the new day brings the calendar up and
        // the hint depends on the flag at that moment. Eight sizes make eight claims in a row, one
        // more than the week has cards.
        Do(Format("clock {0}", Day));
    }
}

TEST_F(LoginCalendar, TheCardsKeepTheirPicturesAndTheCountdownKeepsClearOfItsButtonAtEveryShape) {
    BootToGameState();
    AwaitCalendar();
    // The claim comes before the loop, so that each opening from the menu shows a ticked first
    // card and the countdown.
    Claim();
    for (const Vec2& size :
         {Vec2(720, 1280), Vec2(540, 960), Vec2(540, 1260), Vec2(768, 1024), Vec2(540, 1200), Vec2(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        OpenFromTheMenu();
        const std::optional<Rect> timer = BoundsOf("DailyRewardPopup/Panel/Timer");
        const std::optional<Rect> button = BoundsOf("DailyRewardPopup/Panel/Claim");
        const std::optional<Rect> track = BoundsOf("DailyRewardPopup/Panel/Month/Track");
        ASSERT_TRUE(timer && button && track);
        // The required gap scales with height: 10 pixels at 960 and 25 at 2400.
        const float room = size.y / 96;
        // Y grows downwards, so the gap runs from the timer's bottom edge to the button's top. The
        // next check does the same between the month's track and the timer, which fixes their
        // order from top to bottom.
        EXPECT_GE(button->Y - (timer->Y + timer->Height), room);
        EXPECT_GE(timer->Y - (track->Y + track->Height), room);
        // A claimed card's amount is gone: its tick stands over the picture, so none is left bare.
        const std::optional<Rect> tick = BoundsOf("Week/Day1/Check/Tick");
        const std::optional<Rect> picture = BoundsOf("Week/Day1/Items/Icon/Picture");
        ASSERT_TRUE(tick && picture);
        EXPECT_EQ(TextOf("Week/Day1/Items/Icon/Count"), "");
        // The tick must cover the picture's middle and be at least as wide; either check alone
        // would let a small or shifted tick pass.
        EXPECT_TRUE(tick->Contains({picture->X + picture->Width / 2, picture->Y + picture->Height / 2}));
        EXPECT_GE(tick->Width, picture->Width);
        // Day 7's chest and avatar stand inside their card.
        const std::optional<Rect> seventh = BoundsOf("Week/Day7/Background");
        ASSERT_TRUE(seventh);
        int pictures = 0;
        for (const VisibleNode& node : VisibleNodes()) {
            // The item's name in the middle of the path is left open, so the chest and the avatar
            // both match.
            if (node.Path.find("Week/Day7/Items/") == std::string::npos || !node.Path.ends_with("/Picture"))
                continue;
            ++pictures;
            EXPECT_GE(node.Bounds.X, seventh->X) << node.Path;
            EXPECT_LE(node.Bounds.X + node.Bounds.Width, seventh->X + seventh->Width) << node.Path;
            EXPECT_GE(node.Bounds.Y, seventh->Y) << node.Path;
            EXPECT_LE(node.Bounds.Y + node.Bounds.Height, seventh->Y + seventh->Height) << node.Path;
        }
        // Keeps the loop honest: if no path matched, none of its edge checks would have run.
        EXPECT_EQ(pictures, 2);
        TapAndWait("DailyRewardPopup/Panel/Claim");
        Await("the calendar to close", [] { return !CalendarIsUp(); });
    }
}

TEST_F(LoginCalendar, TheChestTellsWhatItHoldsAndAPlainRewardOpensNoEmptyBubble) {
    BootToGameState();
    AwaitCalendar();
    // Lists the open bubbles of the week's cards, scanning anew on each call, so the same lambda
    // serves before and after the second tap.
    const auto bubbles = [] {
        std::vector<std::string> shown;
        for (const VisibleNode& node : VisibleNodes()) {
            if (node.Path.find("Week/") != std::string::npos && node.Path.ends_with("/Body/Background"))
                shown.push_back(node.Path);
        }
        return shown;
    };
    // Day 7's chest lists what is in it.
    TapAndWait("Week/Day7/Items/chest_icon");
    // ElementsAre with one matcher asks for exactly one bubble, so a second one open elsewhere in
    // the week fails too.
    EXPECT_THAT(bubbles(), testing::ElementsAre(testing::EndsWith("Day7/Items/chest_icon/rewards/Body/Background")));
    EXPECT_TRUE(IsVisible("chest_icon/rewards/Body/Background/Rewards/Slot1"));

    // Day 6's heart and bomb say all there is to say: a tap on one is a tap on the week, which claims today's card.
    std::vector<Rect> sixth;
    for (const VisibleNode& node : VisibleNodes()) {
        if (node.Path.ends_with("Week/Day6/Items/Icon/Picture"))
            sixth.push_back(node.Bounds);
    }
    ASSERT_EQ(sixth.size(), 2u);
    // Taps the middle of the last of the two pictures by position, since both have the same path.
    _driver->TapAt({sixth.back().X + sixth.back().Width / 2, sixth.back().Y + sixth.back().Height / 2});
    // Waits as long as a bubble would need to show; otherwise the empty list could only mean it
    // was too early.
    _driver->Wait(0.6);
    EXPECT_THAT(bubbles(), testing::IsEmpty());
    Await("the day's claim", [] { return CardIsClaimed(1); });
}

// After the first claim the counts are set to 4 and 8, as if the player were in mid-week. The week
// falls back to 0 while the month stays at 8, and the next claim makes them 1 and 9.
TEST_F(LoginCalendar, AMissedDayStartsTheWeekAgainAndKeepsTheMonth) {
    BootToGameState();
    AwaitCalendar();
    Claim();
    Record()->SetDayIndex(4);
    Record()->SetMonthIndex(8);

    // Two whole days from the claim skip one calendar day entirely; a single day would have
    // carried the week on.
    Do(Format("clock {0}", 2 * Day));
    Do("restart");
    AwaitState("GameState");
    AwaitCalendar();
    EXPECT_EQ(Record()->GetDayIndex(), 0);
    EXPECT_EQ(Record()->GetMonthIndex(), 8);
    EXPECT_FALSE(CardIsClaimed(1));
    // The first bar runs up to the chest at ten claims, so eight claims read 8/10.
    EXPECT_EQ(TextOf("Month/Bars/Bar1/Label"), "8/10");
    Claim();
    EXPECT_EQ(Record()->GetDayIndex(), 1);
    EXPECT_EQ(Record()->GetMonthIndex(), 9);
}

TEST_F(LoginCalendar, TheTenthClaimOpensTheFirstChestAndPaysBoth) {
    BootToGameState();
    AwaitCalendar();
    // Closed without claiming, so today's card is still open when the calendar comes back with the
    // changed month.
    TapAndWait("DailyRewardPopup/Close");
    Await("the calendar to close", [] { return !CalendarIsUp(); });
    Record()->SetMonthIndex(9);
    std::vector<DailyRewardSignals::RewardsCollected> collected;
    // The bus itself serves as the subscriber's key, and the same key removes the handler below.
    // The signals are copied into the vector, so they can be checked after the popup is gone.
    Resolve<SignalBus>()->Subscribe<DailyRewardSignals::RewardsCollected>(
        Resolve<SignalBus>().Get(), [&](const DailyRewardSignals::RewardsCollected& s) { collected.push_back(s); });

    OpenFromTheMenu();
    EXPECT_EQ(TextOf("Month/Bars/Bar1/Label"), "9/10");
    const int coins = Coins();
    // Tapped directly, not through Claim, because the chest's panel comes before the calendar
    // closes and has to be cleared in between.
    _driver->Tap("DailyRewardPopup/Panel/Claim");
    Await("the count", [] { return TextOf("Month/Bars/Bar1/Label") == "10/10"; });
    Await("the chest", [] { return IsShown("IRewardPanelView"); }, 30);
    OpenAnyPanel();
    Await("the calendar to close", [] { return !CalendarIsUp(); });
    // The handler writes to a local vector by reference, so it is removed before that vector goes
    // out of scope.
    Resolve<SignalBus>()->Unsubscribe<DailyRewardSignals::RewardsCollected>(Resolve<SignalBus>().Get());

    // 100 coins for the day's card and 300 from the chest.
    EXPECT_EQ(Coins(), coins + 100 + 300);
    // One claim sends two signals in a fixed order: the day's, with progress 1, then the chest's,
    // with progress 0 and the milestone's day 10. Adding up the progress therefore still counts a
    // single claim.
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].NumberOfProgress, 1);
    EXPECT_EQ(collected[0].DayNumber, 1);
    EXPECT_EQ(collected[1].NumberOfProgress, 0);
    EXPECT_EQ(collected[1].DayNumber, 10);
    EXPECT_EQ(Record()->GetMonthIndex(), 10);
}

TEST_F(LoginCalendar, ClosingDuringTheClaimWaitsForItsGrant) {
    BootToGameState();
    AwaitCalendar();
    const int coins = Coins();
    _driver->Tap("DailyRewardPopup/Panel/Claim");
    // Puts the close inside the claim, after it has begun and before the calendar would close by
    // itself.
    _driver->Wait(0.1);
    _driver->Tap("DailyRewardPopup/Close");
    Await("the calendar to close", [] { return !CalendarIsUp(); });
    // Read as soon as the calendar is gone: the popup may close only after the coins and the index
    // are in place.
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_EQ(Record()->GetDayIndex(), 1);
}

TEST_F(LoginCalendar, ASavedDayBeyondTheWeekStartsItAgainWithAWord) {
    BootToGameState();
    AwaitCalendar();
    Claim();
    // Index 9 lies beyond the seven cards, whose indexes run from 0 to 6.
    Record()->SetDayIndex(9);
    // Only one midnight passes, so no day is missed and the fall back to 0 comes from the bad
    // index alone.
    Do(Format("clock {0}", HalfADay + 60));
    AwaitCalendar();
    // The bad index is reported as an error as well as repaired, and the test asks for both.
    EXPECT_THAT(_driver->TakeErrors(), testing::Contains(HasSubstr("has no card")));
    EXPECT_EQ(Record()->GetDayIndex(), 0);
    Claim();
    EXPECT_EQ(Record()->GetDayIndex(), 1);
}

class LegacyCalendar : public LoginCalendar {
protected:
    // Writes the save in the old form and restarts, so the boot has to carry it over. In the
    // format string doubled braces give single ones and {0} takes the index: Legacy(6) writes
    // "DailyIndex":6. Callers must close any open popup first and await the calendar themselves.
    void Legacy(int dailyIndex) {
        Do(Format(
            R"(pref DailyRewards {{"Day":"2026-03-01T15:00:00","DailyIndex":{0},"MonthlyIndex":9,"NeedMigration":false}})",
            dailyIndex));
        Do("restart");
        AwaitState("GameState");
    }
};

// Index 6 is the old week's seventh and last card, so the new week starts at 0, while the month's
// 9 is kept.
TEST_F(LegacyCalendar, TheLastCardOfTheOldWeekCarriesOverToTheFirst) {
    BootToGameState();
    AwaitCalendar();
    TapAndWait("DailyRewardPopup/Close");
    Legacy(6);
    AwaitCalendar();
    EXPECT_EQ(Record()->GetDayIndex(), 0);
    EXPECT_EQ(Record()->GetMonthIndex(), 9);
    // The old record was written with this flag false; after the restart it reads true.
    EXPECT_TRUE(Resolve<ProgressSystem::IOldDailyRewardProgress>()->NeedMigration());
}

class ComebackGift : public LoginCalendar {
protected:
    // Opens the gate of the comeback gift in place of the calendar's, and also waits for the
    // screen to unlock, so a test may act at once.
    void OpenMainScreen() {
        Opened("ShowComebackRewardAfterLevel");
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    static DateTime LastSeen() { return Resolve<ComebackRewards::ComebackRewardProgress>()->LoadProgress(); }
};

TEST_F(ComebackGift, TenDaysAwayOpenTheSeventhDaysChestOnce) {
    OpenMainScreen();
    // The absence is made by moving the saved last visit back ten days, not by moving the clock;
    // the restart then makes the game compare the two.
    Resolve<ComebackRewards::ComebackRewardProgress>()->SaveProgress(DateTime::Now() - TimeSpan::FromDays(10));
    Do("restart");
    AwaitState("GameState");
    const int coins = Coins();
    Await("the gift", [] { return IsShown("IRewardPanelView"); }, 60);
    EXPECT_TRUE(IsShown("IComebackRewardPopupView"));
    // Visibility is asked first, so the text is read only once the title is there.
    Await("its title", [] { return IsVisible("RewardPanel/Title") && TextOf("RewardPanel/Title") == "Welcome back!"; });
    // Taps the reward panels away, but ends only when the gift's own popup has closed, since the
    // panel can go before it.
    Await(
        "the gift to be claimed",
        [&] {
            if (IsShown("IRewardPanelView"))
                _driver->TapAt({540, 700});
            return !IsShown("IComebackRewardPopupView");
        },
        60);
    _driver->Wait(1);
    EXPECT_EQ(Coins(), coins + 600);
    // The visit was stamped anew, so the ten days are used up; this is what keeps the gift from
    // returning after the next restart.
    EXPECT_LT((DateTime::Now() - LastSeen()).TotalMinutes(), 5);

    Do("restart");
    AwaitState("GameState");
    AwaitUnlocked();
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("IComebackRewardPopupView"));
    EXPECT_EQ(Coins(), coins + 600);
}

/// The ways coins arrive outside a level. Each is paid into the save and flies to the status bar, whose counter counts
/// up as the coins land: a month's chest whose day pays no coins of its own, the special story's chapter reward and its
/// leftover tickets among them.
ENUM(CoinArrival, CalendarDay = 0, WelcomeBackGift = 1, Compensation = 2, MonthChest = 3, SpecialChapterReward = 4,
     TicketsConversion = 5);

// Runs one test body once for each way of arrival. It builds on ComebackGift to have both the
// calendar's and the gift's openings at hand.
class CoinsArrive : public ComebackGift, public testing::WithParamInterface<CoinArrival> {
protected:
    /// Taps the reward panels away until none is left.
    void ClaimPanels() {
        // The reward panel being gone is not enough: the gift or compensation popup behind it must
        // have closed too. Wait for the first panel before calling, or this may end before
        // anything was claimed.
        Await(
            "the panels to go",
            [&] {
                if (IsShown("IRewardPanelView"))
                    _driver->TapAt({540, 700});
                return !IsShown("IRewardPanelView") && !IsShown("IComebackRewardPopupView") &&
                       !IsShown("IPlayerCompensationPopupView");
            },
            60);
    }
    /// On the main screen in the special story's window, which the first chapter has opened.
    void OpenDuringTheSpecialStory() {
        OpenMainScreen();
        // The stages are marked visited before the clock jumps, so the first chapter is already
        // done when the special story's window begins.
        const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
        for (const char* stage : {"signal_arrival", "Lighthouse", "signal_jetty", "signal_cottage", "signal_radio_hut"})
            roadmap->MarkStageVisited(stage);
        // The second Friday of the driver's month, just after ten.
        Do(Format("clock {0}", (DateTime(2026, 3, 13, 10, 0, 30) - DateTime::Now()).TotalSeconds()));
        // The jump above is given as the difference from now, because the clock command adds
        // seconds. The short wait lets the game run on at the new time before the caller goes on.
        _driver->Wait(0.1);
    }
};

TEST_P(CoinsArrive, AtTheCounterWithAFlight) {
    int before = 0;
    // Left empty until the baseline is taken, so the watch does not record the counter during boot
    // and setup.
    std::optional<CoinCounterWatch> watch;
    // Takes the saved amount and starts the watch together. Each case calls it after its setup and
    // before the step that pays, or the count would start from the wrong number.
    const auto startWatching = [&] {
        before = Coins();
        watch.emplace();
    };
    switch (GetParam()) {
    case CoinArrival::CalendarDay:
        BootToGameState();
        AwaitCalendar();
        startWatching();
        Claim();
        break;
    case CoinArrival::WelcomeBackGift:
        OpenMainScreen();
        Resolve<ComebackRewards::ComebackRewardProgress>()->SaveProgress(DateTime::Now() - TimeSpan::FromDays(10));
        Do("restart");
        AwaitState("GameState");
        Await("the gift", [] { return IsShown("IRewardPanelView"); }, 60);
        // Starts with the panel up but untapped, after the restart, so the watch belongs to the
        // screen now running.
        startWatching();
        ClaimPanels();
        break;
    case CoinArrival::Compensation:
        OpenMainScreen();
        startWatching();
        // Shows the popup directly with a gift of 500 coins, so no saved state has to call for it.
        Views()->Show<Popups::IPlayerCompensationPopupView>(Make<Popups::PlayerCompensationInput>(
            Popups::CompensationMessageType::PlayerSupport, std::vector<ResourceCase>{{ResourceType::Coins, 500}},
            Popups::CustomCompensation{}));
        AwaitVisible("PlayerCompensationPopup/Panel/Claim");
        _driver->Wait(1);
        _driver->Tap("PlayerCompensationPopup/Panel/Claim");
        Await("its panel", [] { return IsShown("IRewardPanelView"); });
        ClaimPanels();
        break;
    case CoinArrival::MonthChest:
        BootToGameState();
        AwaitCalendar();
        TapAndWait("DailyRewardPopup/Close");
        Await("the calendar to close", [] { return !CalendarIsUp(); });
        // The second day's glove, and the tenth claim's chest of 300 coins.
        Record()->SetDayIndex(1);
        Record()->SetMonthIndex(9);
        OpenFromTheMenu();
        startWatching();
        _driver->Tap("DailyRewardPopup/Panel/Claim");
        Await("the chest", [] { return IsShown("IRewardPanelView"); }, 30);
        ClaimPanels();
        Await("the calendar to close", [] { return !CalendarIsUp(); });
        break;
    // The braces give the case its own scope: without them the later label would jump past the
    // initialised locals, which C++ forbids.
    case CoinArrival::SpecialChapterReward: {
        OpenDuringTheSpecialStory();
        const auto special = Resolve<ProgressSystem::IStorySpecialRoadmapProgress>();
        for (const char* stage : {"pearl_boathouse", "pearl_grotto", "pearl_lighthouse"})
            special->MarkStageVisited(stage);
        Resolve<ProgressSystem::IStoryRoadmapProgressProvider>()->SetStoryType(Core::Data::StoryType::Special);
        // As the chapter's last quest leaves it.
        ProgressSystem::SavedValue::Write("is_roadmap_special_reward_chapter_scheduled", true);
        startWatching();
        // The task is kept in a local so that the loop below can ask whether the flow has
        // finished.
        const Task<> flow = Resolve<Story::StorySpecialPopupRule>()->StartRoadmapFlow();
        Await(
            "the chapter's box to be claimed",
            [&] {
                // Taps only while the prompt invites it, so no tap lands in the middle of an
                // animation.
                if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                    Do("tap Tap");
                // Waiting inside the condition moves the game on between polls and spaces the taps
                // out.
                _driver->Wait(0.2);
                return flow.IsDone();
            },
            60);
        break;
    }
    case CoinArrival::TicketsConversion: {
        OpenDuringTheSpecialStory();
        // The tickets must be there before the conversion is asked for, since they are what it
        // turns into coins.
        Resolve<ProgressSystem::ITicketsProgress>()->AddTickets(3);
        startWatching();
        const Task<> conversion = Resolve<Story::IStorySpecialConversionService>()->TryShowConversionPanelAfterEnded();
        Await("the continue button", [] { return CanPress("StorySpecialConversion/Panel/Continue"); }, 30);
        _driver->Wait(0.5);
        _driver->Tap("StorySpecialConversion/Panel/Continue");
        Await("the panel to close", [&] { return conversion.IsDone(); });
        break;
    }
    }
    // Leaves time for the last coins to land and the counter to finish before its history is
    // judged.
    _driver->Wait(3);
    // Without a real gain the counter's climb would have nothing to show, so the test stops here.
    ASSERT_GT(Coins(), before);
    // The counter must climb from the old amount to the saved one; on failure the values it showed
    // are printed.
    EXPECT_TRUE(watch->CountedUp(before, Coins())) << testing::PrintToString(watch->Shown);
}

// Takes its values from the enum itself, so a new member runs without a change here but needs its
// own case in the switch. The member's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(EveryWay, CoinsArrive, testing::ValuesIn(EnumValues<CoinArrival>()),
                         [](const testing::TestParamInfo<CoinArrival>& info) { return ToString(info.param); });

}
}
