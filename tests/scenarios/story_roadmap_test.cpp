/*
 * Opens the story's roadmap in a running game and checks its cards, headers, pictures, tooltip and
 * help, and the flow that pays a chapter's reward. The fixture lays a small two-chapter road over
 * the real one and marks stages visited until the wanted one is active; tests then enter the story
 * and open the roadmap by its buttons. Cards are looked up through the scroller, which has views
 * only for lines near the screen, so a lookup may scroll first. The later tests leave the screen
 * aside and check the list builder and the text helpers on records made by hand.
 */
#include "core/data/roadmap.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/views/view_model.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/store/saved_value.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/roadmap/roadmap_screen.h"
#include "game/features/story/story_reward_rules.h"
#include "runtime/streams.h"
#include "runtime/strings.h"
#include "scenarios/story_scenario.h"

namespace Pelagrin::Game {
namespace {

using namespace Features::Story;
using namespace Features::Story::Roadmap;
using Core::Data::Stage;
using Core::Data::StageType;
using Features::ProgressSystem::IStoryRoadmapProgressProvider;

/// Two chapters: five building stages, then two and the coming-soon stage. The stages are played by the test.
constexpr const char* TwoChapters = R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
    {"Id": "Strange Signal", "Stages": [
        {"Id": "opening", "Type": "Cinematic", "SceneName": "story/test/town", "TransitionCurtain": "BlackFade",
         "IgnoreProgress": true, "CanSkip": true},
        {"Id": "Lighthouse", "Type": "BuildingTutorial", "SceneName": "story/test/town", "BuildingNumber": "Number1",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
        {"Id": "signal_jetty", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number2",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
        {"Id": "signal_cottage", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number3",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
        {"Id": "signal_radio_hut", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number4",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
        {"Id": "lighthouse_stairs", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number5",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true}]},
    {"Id": "The lighthouse must shine! 2", "Stages": [
        {"Id": "Decorative pond", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number1",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
        {"Id": "lighthouse_lantern", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number2",
         "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
        {"Id": "story_coming_soon", "Type": "ComingSoon", "SceneName": "story/coming_soon",
         "TransitionCurtain": "BlackFade"}]}]}})";

// The overlays are written in `SetUp`, but the game starts only in `EnterStoryAt` or `Launch`, so
// a test may still lay another road over this one before that.
class StoryRoadmap : public ShellScenario {
protected:
    void SetUp() override {
        // The log and the completion source are static and would carry over from the test before.
        ScriptedGameplay::Log.clear();
        ScriptedGameplay::Finish = CompletionSource<>();
        Overlay("story/roadmap.config.json", TwoChapters);
        // The comma clears the overlay before the read, so the replacements below work on the
        // stock text, in which each `from` must occur: `replace` throws when `find` comes back
        // empty-handed.
        std::string ftue = (Assets::SetOverlay({}), Assets::ReadText("remote/ftue_config.json"));
        // The first two pairs open the story from the first level on; the last two move the daily
        // reward and the bubble ads out of reach, so that neither comes up over the buttons the
        // tests tap.
        for (auto [from, to] :
             {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
              std::pair{R"("ShowStoryAfterLevel": 6)", R"("ShowStoryAfterLevel": 0)"},
              std::pair{R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
              std::pair{R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
            ftue.replace(ftue.find(from), std::string_view(from).size(), to);
        Overlay("remote/ftue_config.json", ftue);
    }

    /// Into the story on that stage, with the story screen up.
    /// At the screen size of `PELAGRIN_ROADMAP_SIZE` ("540x1260") when it is set.
    void EnterStoryAt(const std::string& stageId) {
        DriverOptions options{.Overlay = OverlayFolder()};
        if (const char* size = std::getenv("PELAGRIN_ROADMAP_SIZE")) {
            int width = 0;
            int height = 0;
            // The size counts only when both numbers are read; otherwise the default stays.
            if (std::sscanf(size, "%dx%d", &width, &height) == 2)
                options.Size = {width, height};
        }
        Start(options);
        AwaitState("GameState");
        AwaitOpenCurtain();
        const auto roadmap = Resolve<IStoryRoadmapProgressProvider>();
        // Stages are marked before the story is entered, so the story opens straight on the wanted
        // stage. The id must lie ahead of the active stage, or the loop will not find it.
        while (roadmap->GetActiveStage()->Id != stageId)
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
        AwaitVisible("GoStoryButton/Button");
        _driver->Wait(1);
        _driver->Tap("GoStoryButton/Button");
        AwaitState("StoryState");
        AwaitOpenCurtain();
        AwaitVisible("GoStoryRoadmapButton/Button");
        _driver->Wait(0.5);
    }

    void OpenRoadmap() {
        _driver->Tap("GoStoryRoadmapButton/Button");
        AwaitView("IStoryRoadmapScreenView");
        _driver->Wait(1);
    }

    /// Only while shots are taken, into the folder `PELAGRIN_ROADMAP_SHOTS`.
    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("PELAGRIN_ROADMAP_SHOTS"))
            _driver->Shot(std::filesystem::path(folder) / (name + ".png"));
    }

    // The view model hands out the interface; the cast gives the tests the concrete view with its
    // scroller.
    static Handle<StoryRoadmapScreenView> Screen() {
        return Resolve<ViewModel>()->GetView<Screens::IStoryRoadmapScreenView>().As<StoryRoadmapScreenView>();
    }
    static Handle<StoryRoadmapScrollerController> Scroller() { return Screen()->ScrollerController(); }

    // Searches the list's records, which exist for all stages with a card, on the screen or not.
    // Null for a stage without one, such as a cinematic.
    static Ref<BuildingRowCellData> Row(const std::string& stageId) {
        for (const auto& row : Scroller()->RowData()) {
            if (row->StageId == stageId)
                return row;
        }
        return nullptr;
    }
    /// The card that shows the stage now, after the list has scrolled to it.
    Handle<BuildingRowCellView> Card(const std::string& stageId) {
        const Ref<BuildingRowCellData> row = Row(stageId);
        if (!row)
            return nullptr;
        if (!Scroller()->CurrentRowCellView(row)) {
            Scroller()->Scroller->JumpTo(row->DataIndex / 2 - 1);
            _driver->Wait(0.1);
        }
        return Scroller()->CurrentRowCellView(row);
    }
    static float CentreX(const Handle<BuildingRowCellView>& card) { return card->GetNode().WorldRect().Center().x; }

    // Matches the whole text of any active label, so "2 / 5" is not found inside a longer line.
    static bool ShowsText(const std::string& text) {
        return std::ranges::any_of(Scenes::FindAll<Text>(Search::Active),
                                   [&](const Handle<Text>& label) { return label->GetText() == text; });
    }

    ScopedStagePlayer _cinematic{StageType::Cinematic, ScopedStagePlayer::Of<ScriptedGameplay>()};
    ScopedStagePlayer _building{StageType::Building, ScopedStagePlayer::Of<ScriptedGameplay>()};
    ScopedStagePlayer _tutorial{StageType::BuildingTutorial, ScopedStagePlayer::Of<ScriptedGameplay>()};
};

}

TEST_F(StoryRoadmap, AFiveStageChapterWindsLeftRightThenRightLeftThenEndsOnOneWideCard) {
    EnterStoryAt("signal_cottage");
    OpenRoadmap();
    Shot("roadmap_from_the_story");

    const Handle<BuildingRowCellView> first = Card("Lighthouse");
    const Handle<BuildingRowCellView> second = Card("signal_jetty");
    ASSERT_TRUE(first && second);
    EXPECT_LT(CentreX(first), CentreX(second)) << "The first line reads left to right.";
    const Handle<BuildingRowCellView> third = Card("signal_cottage");
    const Handle<BuildingRowCellView> fourth = Card("signal_radio_hut");
    ASSERT_TRUE(third && fourth);
    EXPECT_GT(CentreX(third), CentreX(fourth)) << "The second line reads right to left.";
    const Handle<BuildingRowCellView> fifth = Card("lighthouse_stairs");
    ASSERT_TRUE(fifth);
    // The fifth stage has no partner in its line, so its card takes the whole width, with the
    // picture scaled up to match.
    EXPECT_NEAR(fifth->GetNode().Find("Root/Outline")->Size().x, 890, 0.5f);
    EXPECT_NEAR(fifth->GetNode().AnchoredPosition().x, 0, 0.5f) << "The lone card stands in the middle.";
    EXPECT_NEAR(fifth->MainImage()->GetNode().LocalScale().x, 1.8f, 0.01f);

    // Completed, in progress and locked, with their pictures before and after.
    EXPECT_EQ(first->Data->CellStatus, BuildingCellStatus::Completed);
    EXPECT_EQ(third->Data->CellStatus, BuildingCellStatus::InProgress);
    EXPECT_EQ(fifth->Data->CellStatus, BuildingCellStatus::Locked);
    // A completed stage shows its picture after the repairs, a locked one the picture before them.
    EXPECT_EQ(first->MainImage()->Sprite.Name(), "story/roadmap/RoadmapImages/Lighthouse_after");
    EXPECT_EQ(fifth->MainImage()->Sprite.Name(), "story/roadmap/RoadmapImages/lighthouse_stairs_before");

    // The chapter under way: a header of 240 with its two stages done of five; the next chapter's of 120.
    EXPECT_EQ(Scroller()->GetCellViewSize(0), 240);
    EXPECT_EQ(Scroller()->GetCellViewSize(4), 120);
    Scroller()->Scroller->JumpTo(0);
    _driver->Wait(0.2);
    // Lighthouse and jetty are done. The opening is visited too but has `IgnoreProgress`, so it
    // counts neither in the 2 nor in the 5.
    EXPECT_TRUE(ShowsText("2 / 5"));

    // A locked card's lock shakes when tapped, and the list stays.
    const Handle<BuildingRowCellView> locked = Card("lighthouse_stairs");
    ASSERT_TRUE(locked);
    const Handle<Node> lock = &locked->CardStates()->LockButton()->GetNode();
    _driver->Tap(*lock);
    _driver->Wait(0.1);
    // Read 0.1 seconds into the shake, while the lock is tilted; after 0.6 more it must stand
    // straight again, or repeated taps would leave it crooked.
    EXPECT_GT(std::abs(lock->LocalAngle()), 0.5f);
    _driver->Wait(0.6);
    EXPECT_NEAR(lock->LocalAngle(), 0, 0.01f);
    EXPECT_TRUE(IsShown("IStoryRoadmapScreenView"));

    // A taller screen shows more of the road, its cards and signs as large on the screen as at 540x960.
    auto onScreen = [&](const std::string& path) {
        for (const VisibleNode& node : VisibleNodes()) {
            if (node.Path.ends_with(path))
                return node.Bounds.Width;
        }
        return 0.f;
    };
    Pelagrin::Screen::SetSize({540, 960});
    _driver->Wait(0.5);
    const float card = onScreen("[Cells - 2]/Slot0/Root/Outline/Body");
    const float sign = onScreen("Title/Root/Sign");
    EXPECT_NEAR(card, 225, 1);
    EXPECT_NEAR(sign, 390, 1);
    // At any width, as large a share of it.
    for (const Vec2Int& size : {Vec2Int(540, 1260), Vec2Int(540, 1200), Vec2Int(720, 1280), Vec2Int(1080, 2400)}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        Pelagrin::Screen::SetSize(size);
        _driver->Wait(0.5);
        // Widths are compared as shares of the screen. At 720 wide the scale is 1.33, so a card of
        // 300 pixels comes back to 225; at 1080 it is 2, and the card is 450.
        const float scale = static_cast<float>(size.x) / 540;
        EXPECT_NEAR(onScreen("[Cells - 2]/Slot0/Root/Outline/Body") / scale, card, 1);
        EXPECT_NEAR(onScreen("Title/Root/Sign") / scale, sign, 1);
    }
}

TEST_F(StoryRoadmap, FinishingAChapterCompletesItsLastCardFillsTheBarPaysTheBoxAndClosesASecondAfterTheClaim) {
    EnterStoryAt("lighthouse_stairs");
    const auto roadmap = Resolve<IStoryRoadmapProgressProvider>();
    // Marked before the flow starts, as at a real chapter's end. The active stage is then already
    // the next chapter's first, and the flow must still show the stage just finished, which it
    // gets as an argument.
    roadmap->MarkStageVisited("lighthouse_stairs");
    // What the chapter's service keeps when the last quest of a chapter with a reward ends.
    Features::ProgressSystem::SavedValue::Write("is_roadmap_reward_chapter_scheduled", true);
    // Makes sure that the provider reads the flag just written; without it the flow would have no
    // reward to show.
    ASSERT_TRUE(Resolve<IStoryChapterProvider>()->IsRewardScheduled());
    const int coins = Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins();

    Ref<Stage> stairs;
    for (const Ref<Stage>& stage : roadmap->GetProgress()->GetRoadmap()->Stages()) {
        if (stage->Id == "lighthouse_stairs")
            stairs = stage;
    }
    // The task is kept and not awaited, because the test has to act as the player while the flow
    // runs, and looks at its end only at the bottom.
    const Task<> flow = Resolve<StoryChapterRewardRule>()->StartFlow(stairs);
    AwaitView("IStoryRoadmapScreenView");
    EXPECT_EQ(Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(), coins + 1000)
        << "The chapter's reward is credited before the roadmap shows it.";

    // The last card turns completed and the bar, which showed the stage before, fills to five of five.
    const Handle<BuildingRowCellView> card = Card("lighthouse_stairs");
    ASSERT_TRUE(card);
    EXPECT_FALSE(IsVisible("Top/Close")) << "Nothing of the player's interrupts the flow.";
    // Both of the card's faces see through to its picture: the full percentage gives way before "Finished" comes.
    const Handle<Node> inProgress = card->CardStates()->GetNode().Find("InProgress");
    const Handle<Node> completed = card->CardStates()->GetNode().Find("Completed");
    ASSERT_TRUE(inProgress && completed);
    int framesWithBoth = 0;
    // Runs in each frame, as an overlap of a few frames would slip between two waits. `card` is
    // tested first because the view can go while the subscription still lives. A face shrunk to
    // nothing can still be active, hence the look at its scale.
    const Subscription faces = EveryFrame(Callback<>::Unowned([&] {
        if (card && inProgress->IsActive() && inProgress->LocalScale().y > 0.01f && completed->IsActive())
            ++framesWithBoth;
    }));
    _driver->Wait(0.3);
    // The bar starts one stage behind the saved progress, at 4, so that the player can watch the
    // fifth being added.
    EXPECT_TRUE(ShowsText("4 / 5"));
    EXPECT_TRUE(inProgress->IsActive() && !completed->IsActive()) << "It reads as a stage at 100%, as the bar does.";
    // The check mark grows in, so its nearly full scale marks the end of the card's change; the
    // count of overlapping frames is final enough to read only then.
    Await("the check mark", [&] { return card->CardStates()->CompletedCheckMark()->LocalScale().x > 0.99f; });
    EXPECT_EQ(framesWithBoth, 0) << "\"Finished\" stood over the full percentage.";
    Await("the bar to fill", [&] { return ShowsText("5 / 5"); });
    Shot("roadmap_chapter_completed");
    AwaitView("IRewardPanelView");
    _driver->Wait(1.5);
    Shot("roadmap_chapter_reward");

    // Claims as the player would, for up to ten seconds. Taps go in only while the prompt asks for
    // one, so the panel's own steps are not cut into.
    for (int step = 0; step < 100 && IsShown("IRewardPanelView"); ++step) {
        if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
            Do("tap Tap");
        _driver->Wait(0.1);
    }
    ASSERT_FALSE(IsShown("IRewardPanelView"));
    // The loop above notices the closed panel up to 0.1 late, so 0.8 more still lies inside the
    // second. The roadmap must be there now and gone shortly after.
    _driver->Wait(0.8);
    EXPECT_TRUE(IsShown("IStoryRoadmapScreenView")) << "It waits a second after the claim.";
    Await("the roadmap to close", [] { return !IsShown("IStoryRoadmapScreenView"); }, 1);
    Await("the flow to end", [&] { return flow.IsDone(); });
    // The same sum as when the roadmap opened: neither the panel nor its claim adds the 1000
    // again.
    EXPECT_EQ(Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(), coins + 1000) << "paid once";
    EXPECT_FALSE(Resolve<IStoryChapterProvider>()->IsRewardScheduled());
}

// The box at the end of a chapter's bar hangs its tooltip below it: above, the bubble would lie over the chapter's
// name, and under a short top over the screen's title and its close button.
TEST_F(StoryRoadmap, TheChaptersBoxHangsItsTooltipClearOfTheHeadingsAtEveryShape) {
    EnterStoryAt("signal_jetty");
    OpenRoadmap();
    // Tall, square-like and wide screens in one game, without a restart, so the tooltip has to
    // find its place anew after each change of size.
    for (const Vec2& size :
         {Vec2(540, 960), Vec2(540, 1260), Vec2(720, 1280), Vec2(768, 1024), Vec2(1080, 2400), Vec2(1280, 720)}) {
        SCOPED_TRACE(Pelagrin::Format("{0}x{1}", size.x, size.y));
        Pelagrin::Screen::SetSize(size);
        _driver->Wait(0.5);
        // Two chapters can be in view with the same node names, so the match with the smallest Y,
        // the highest on the screen, is taken. Empty when nothing visible ends so.
        const auto topmost = [](std::string_view ending) {
            std::optional<Rect> found;
            for (const VisibleNode& node : VisibleNodes())
                if (node.Path.ends_with(ending) && (!found || node.Bounds.Y < found->Y))
                    found = node.Bounds;
            return found;
        };
        const std::optional<Rect> box = topmost("/Progress/Root/Bar/Box");
        ASSERT_TRUE(box);
        // The box is tapped by its place, since its path alone would not say which chapter's box
        // is meant.
        _driver->TapAt(box->Center());
        _driver->Wait(1);
        const std::optional<Rect> bubble = topmost("/Body/Background");
        ASSERT_TRUE(bubble) << "the box's tooltip";
        for (const char* heading : {"Top/Ribbon", "Top/Close", "Top/Info", "/Title/Root/Sign"}) {
            const std::optional<Rect> shown = topmost(heading);
            ASSERT_TRUE(shown) << heading;
            // Touching is allowed; any shared area is not.
            EXPECT_TRUE(bubble->Intersection(*shown).IsEmpty()) << "the tooltip covers " << heading;
        }
        // A tap low in the middle, away from the box, closes the tooltip. It must be gone before
        // the next size, or the old bubble could be taken for the new one.
        _driver->TapAt({size.x / 2, size.y - 10});
        Await("the tooltip to go", [&] { return !topmost("/Body/Background"); });
    }
}

TEST_F(StoryRoadmap, TheHelpHidesTheRoadmapAndBringsItBackWithItsRoadsAndButtons) {
    EnterStoryAt("signal_jetty");
    OpenRoadmap();
    // On a wide screen help and close keep to the column of cards, 1080 of the layout's units wide.
    Pelagrin::Screen::SetSize({768, 1024});
    _driver->Wait(0.2);
    // The layout is 1920 units high, so on 1024 pixels the column is 1080 * 1024 / 1920 = 576
    // wide. On a screen of 768 it runs from 96 to 672: help may not start left of it, and close
    // may not end right of it.
    const float column = 1080 * 1024.f / 1920;
    for (const VisibleNode& node : VisibleNodes()) {
        if (node.Path.ends_with("Top/Info"))
            EXPECT_GE(node.Bounds.X, (768 - column) / 2);
        if (node.Path.ends_with("Top/Close"))
            EXPECT_LE(node.Bounds.X + node.Bounds.Width, (768 + column) / 2);
    }
    Pelagrin::Screen::SetSize({1080, 1920});
    _driver->Wait(0.2);
    _driver->Tap("Top/Info");
    AwaitView("IStoryRoadmapInfoPopupView");
    _driver->Wait(0.3);
    // This tap comes while the blocks are still arriving and must do nothing; the same tap closes
    // the help once its last line is visible.
    _driver->Tap("StoryRoadmapInfoPopup/Tap");
    _driver->Wait(0.2);
    EXPECT_TRUE(IsShown("IStoryRoadmapInfoPopupView")) << "It stays until the last block has come in.";
    Await("the help to finish", [] { return IsVisible("StoryRoadmapInfoPopup/Panel/Info/Continue"); });
    _driver->Wait(0.5);
    _driver->Tap("StoryRoadmapInfoPopup/Tap");
    Await("the help to close", [] { return !IsShown("IStoryRoadmapInfoPopupView"); });
    _driver->Wait(1);

    // The close of the roadmap shrank its roads; the new opening brings them back.
    const Handle<BuildingRowCellView> card = Card("Lighthouse");
    ASSERT_TRUE(card);
    // Checked on the card and not on the screen as a whole, because a road left shrunk would still
    // be active while nothing of it shows.
    const Handle<Node> road = card->GetNode().Find("Line/Road");
    EXPECT_TRUE(road->IsActive());
    EXPECT_NEAR(road->LocalScale().x, 1, 0.01f);
    // Fully shown again, not stuck halfway through the opening; the close button below works only
    // on a screen in use.
    EXPECT_EQ(Screen()->ViewState(), ViewState::Shown);

    _driver->Tap("Top/Close");
    Await("the roadmap to close", [] { return !IsShown("IStoryRoadmapScreenView"); });
    AwaitVisible("GoStoryRoadmapButton/Button");
}

TEST_F(StoryRoadmap, AVariantShowsItsBaseStagesPicturesAndAMissingPictureIsNamedOnceWhileTheRoadmapGoesOn) {
    // Replaces the road from `SetUp`, which is possible because no game runs yet. `signal_jetty_b`
    // is a variant of `signal_jetty`, and `old_shed` has no picture.
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
        {"Id": "Strange Signal", "Stages": [
            {"Id": "signal_jetty_b", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number1",
             "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true},
            {"Id": "old_shed", "Type": "Building", "SceneName": "story/test/town", "BuildingNumber": "Number2",
             "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true}]}]}})");
    EnterStoryAt("signal_jetty_b");
    OpenRoadmap();
    ASSERT_TRUE(Card("signal_jetty_b") && Card("old_shed"));
    // The `_b` is trimmed before the picture is looked up, and the stage is active and not done,
    // hence `signal_jetty_before`.
    EXPECT_EQ(Card("signal_jetty_b")->MainImage()->Sprite.Name(), "story/roadmap/RoadmapImages/signal_jetty_before");
    EXPECT_FALSE(Card("old_shed")->MainImage()->IsEnabled());
    // Moves the list once more before the errors are taken, so that a card that reported its
    // picture each time it is filled would show up as a second error.
    Scroller()->Scroller->JumpTo(0);
    _driver->Wait(0.5);
    const std::vector<std::string> errors = _driver->TakeErrors();
    EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("RoadmapImages/old_shed_before")));
    _driver->Tap("Top/Close");
    Await("the roadmap to close", [] { return !IsShown("IStoryRoadmapScreenView"); });
}

/// The layout rules of the list, on records made by hand.
TEST_F(StoryRoadmap, TheListPairsItsEntriesIntoLinesThatTurnRoundAndEndOnALoneCard) {
    Launch();
    AwaitState("GameState");
    auto stage = [](std::string id, StageType type = StageType::Building, bool ignore = false) {
        const auto made = Make<Stage>();
        made->Id = std::move(id);
        made->Type = type;
        made->IgnoreProgress = ignore;
        return made;
    };
    // The intro ignores progress and gets no card, so a chapter with a count of 3 has four stages
    // but three rows.
    auto chapter = [&](const std::string& prefix, int count) {
        std::vector<Ref<Stage>> stages{stage(prefix + "_intro", StageType::Cinematic, true)};
        for (int index = 1; index <= count; ++index)
            stages.push_back(stage(prefix + std::to_string(index)));
        return stages;
    };
    // `Rows` is the number of real cards, `Swapped` the serial numbers of the rows marked as
    // turned round, and `HasEmptyRow` tells whether a blank entry fills the last line.
    struct Case {
        int Rows;
        std::vector<int> Swapped;
        bool HasEmptyRow;
    };
    // Lines hold cards 1-2, 3-4, 5-6 and 7-8, and every second line is turned round. Only a line's
    // first row carries the mark, so eight cards give 3 and 7. With three cards the lone third
    // still opens line two and is marked; with five the lone fifth opens line three and is not.
    for (const Case& each : {Case{3, {3}, true}, Case{4, {3}, false}, Case{5, {3}, true}, Case{8, {3, 7}, false}}) {
        SCOPED_TRACE(each.Rows);
        const auto data = Make<StoryRoadmapData>();
        data->Chapters.Set("first", chapter("a", 2));
        data->Chapters.Set("second", chapter("b", each.Rows));
        data->Chapters.Set("third", chapter("c", 1));
        // Index 2 is the chapter's second card, `b2`, because the intro takes index 0.
        data->CurrentStage = data->Chapters.at("second")[2];
        data->Progress = {5, 3};

        StoryRoadmapScrollerDataController builder(
            {*Resolve<Core::Services::ILocalization>(), *Resolve<IStoryRoadmapProvider>(),
             *Resolve<IStoryChapterProvider>(), Resolve<Core::Services::INorvaConfigService>()->GetStorySpecialConfig(),
             *Resolve<Features::ProgressSystem::IStorySpecialRoadmapProgress>(),
             *Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()});
        builder.CreateData(*data, false);

        // An odd total would shift all later lines by one, pairing a header with a card.
        EXPECT_EQ(builder.AllData().size() % 2, 0u);
        // An entry's index is its position in the full list, headers included; `Card` relies on
        // this to work out which line to scroll to.
        for (int index = 0; index < Count(builder.AllData()); ++index)
            EXPECT_EQ(builder.AllData()[index]->DataIndex, index);
        std::vector<Ref<BuildingRowCellData>> second;
        // The second chapter's rows run from its first card to the next chapter's.
        const auto& rows = builder.RowData();
        // The range ends at the next chapter's first card, so it takes in the blank row after an
        // odd number of cards.
        auto from = std::ranges::find(rows, std::string("b1"), &BuildingRowCellData::StageId);
        auto to = std::ranges::find(rows, std::string("c1"), &BuildingRowCellData::StageId);
        std::copy(from, to, std::back_inserter(second));
        ASSERT_EQ(Count(second), each.Rows + (each.HasEmptyRow ? 1 : 0));
        std::vector<int> swapped;
        for (const auto& row : second) {
            if (row->IsSwapped)
                swapped.push_back(row->SerialNumber);
        }
        EXPECT_EQ(swapped, each.Swapped);
        // The last real card, not the blank that may follow it; the blank must not take over the
        // mark of the last.
        const auto& last = second[each.Rows - 1];
        EXPECT_TRUE(last->IsLast);
        EXPECT_EQ(last->IsOnlyLast, each.HasEmptyRow);

        // Chapter numbers, locks and states follow the current stage, the second of chapter two.
        const auto& headers = builder.HeaderData();
        // Each of the three chapters has two header entries, filling one line. The second entry is
        // blank except in the chapter under way, which is why only `headers[3]` is not.
        ASSERT_EQ(headers.size(), 6u);
        EXPECT_EQ(headers[0]->ChapterNumber, 1);
        EXPECT_EQ(headers[2]->ChapterNumber, 2);
        EXPECT_TRUE(headers[2]->IsChapterUnlocked && headers[2]->IsCurrentChapter);
        EXPECT_FALSE(headers[4]->IsChapterUnlocked);
        EXPECT_TRUE(headers[1]->IsEmpty && !headers[3]->IsEmpty && headers[5]->IsEmpty);
        EXPECT_EQ(second[0]->CellStatus, BuildingCellStatus::Completed);
        EXPECT_EQ(second[1]->CellStatus, BuildingCellStatus::InProgress);
        // Only the current stage's row gets the progress from the data, here three of five
        // repairs.
        EXPECT_EQ(second[1]->Progress, (BuildingProgressData{5, 3}));
        EXPECT_EQ(second[2]->CellStatus, BuildingCellStatus::Locked);
        // Stages are numbered through all chapters, with intros left out: `a1`, `a2`, `b1`, `b2`,
        // and so `b3` is 5.
        EXPECT_EQ(second[2]->StageNumber, 5);
    }
}

TEST(StoryRoadmapRecords, ThePercentageIsAWholeCeilingAndTheStageToAnimateIsTheOneBeforeTheCurrent) {
    // The table reads finished, then all, while the progress record takes all first; swapping them
    // would turn 1 of 3 into 300%. The last case has nothing to repair and gives 0 rather than a
    // division by zero.
    for (auto [finished, all, percent] : {std::tuple{1, 3, 34}, {3, 5, 60}, {0, 5, 0}, {5, 5, 100}, {0, 0, 0}})
        EXPECT_EQ(StoryRoadmapExtensions::GetProgressPercentage({all, finished}), percent) << finished << " of " << all;

    const auto data = Make<StoryRoadmapData>();
    auto stage = [](std::string id, StageType type) {
        const auto made = Make<Stage>();
        made->Id = std::move(id);
        made->Type = type;
        return made;
    };
    // The film between `a` and `b` tests the skipping of stages without a card, the last stage the
    // coming-soon rule.
    data->Chapters.Set("one", {stage("a", StageType::Building), stage("film", StageType::Cinematic),
                               stage("b", StageType::Building), stage("soon", StageType::ComingSoon)});
    data->CurrentStage = data->Chapters.at("one")[0];
    EXPECT_EQ(StoryRoadmapExtensions::CompletedStageToAnimate(*data)->Id, "a") << "The first stands for itself.";
    data->CurrentStage = data->Chapters.at("one")[2];
    EXPECT_EQ(StoryRoadmapExtensions::CompletedStageToAnimate(*data)->Id, "a") << "A cinematic has no card.";
    // `b` is third in the chapter but second in number, since the film is not counted.
    EXPECT_EQ(StoryRoadmapExtensions::GetCurrentStageNumber(*data), 2);
    // The chapter holds a coming-soon stage in both calls, and the answer still follows the last
    // argument.
    EXPECT_FALSE(StoryRoadmapExtensions::IsComingSoon(*data, "one", false));
    EXPECT_TRUE(StoryRoadmapExtensions::IsComingSoon(*data, "one", true));
    // A stage that no chapter holds gives null and an empty chapter id, so callers have to check
    // the result before using it.
    data->CurrentStage = stage("elsewhere", StageType::Building);
    EXPECT_EQ(StoryRoadmapExtensions::CompletedStageToAnimate(*data), nullptr);
    EXPECT_EQ(StoryRoadmapExtensions::GetCurrentChapterId(*data), "");
    EXPECT_EQ(BuildingRowCellView::TryTrimAbGroup("pond_b"), "pond");
}

}

namespace Pelagrin::Game {

// The first line of the sign is smaller and coloured by state, the second is the title as it
// stands. Between the first two checks only the lock changes, and with it only the colour.
TEST(StoryRoadmapRecords, AChaptersSignIsColouredByWhetherItIsOpenAndASpecialOnesIsPink) {
    using namespace Features::Story::Roadmap;
    BuildingHeaderCellData header;
    header.LocalizedChapter = "Chapter";
    header.ChapterNumber = 3;
    header.LocalizedTitle = "Frozen Orrick";
    header.IsChapterUnlocked = true;
    EXPECT_EQ(BuildingHeaderCellView::TitleOf(header),
              "<size=70%><color=#FFDA55>Chapter 3</size></color>\nFrozen Orrick");
    header.IsChapterUnlocked = false;
    EXPECT_EQ(BuildingHeaderCellView::TitleOf(header),
              "<size=70%><color=#C0D6EF>Chapter 3</size></color>\nFrozen Orrick");
    // The chapter is still locked and still has number 3, yet the sign is pink and shows no
    // number: being special goes before both.
    header.IsSpecial = true;
    header.LocalizedChapter = "Special chapter";
    EXPECT_EQ(BuildingHeaderCellView::TitleOf(header),
              "<size=70%><color=#FF8AA6>Special chapter</size></color>\nFrozen Orrick");
}

}
