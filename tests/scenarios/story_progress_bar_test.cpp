/*
 * Drives the story's progress bar in a running game and checks its percentage, its coming-soon
 * face, its reward box and how long it lives. The first fixture opens the story screen with just
 * the bar's slot and feeds the bar by hand, so the numbers on it come from the test and not from
 * saved progress. The second goes through the real story by its buttons, to see the bar leave with
 * the story and return on the next visit. The story screen has to be there before the bar is
 * shown, and waits let the animations run before the result is read.
 */
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "driver/visitor.h"
#include "engine/render/bitmap.h"
#include "engine/ui/button.h"
#include "game/features/progress_system/story_progress.h"
#include "game/screens/core/screen_models.h"
#include "game/screens/story/story_progress_bar.h"
#include "game/screens/story/story_screen_rule.h"
#include "game/screens/story/story_screen_view.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

using Core::Data::StoryRoadmapRewardData;
using Core::Data::StoryType;
using Features::Story::BuildingProgressData;
using Screens::IStoryProgressBarView;
using Screens::IStoryScreenView;
using Screens::StoryProgressBarInput;
using Screens::StoryScreenRule;
using Rewards = std::vector<StoryRoadmapRewardData>;

namespace {

/// Set PELAGRIN_SHOTS to a folder to keep the pictures.
class StoryProgressBar : public ShellScenario {
protected:
    // Without the overlay, `ReadText` gives the stock config. The size loop opens several games in
    // one test, and on its second pass `_files` already holds the changed copy, in which `from` is
    // not found; `replace` would then throw `std::out_of_range`.
    void Open(Vec2Int size) {
        Assets::SetOverlay({});
        std::string ftue = Assets::ReadText("remote/ftue_config.json");
        const std::string_view from = R"("ForceExitAfterLevel": 3)";
        ftue.replace(ftue.find(from), from.size(), R"("ForceExitAfterLevel": 0)");
        Files::WriteText(_files.Path() / "remote/ftue_config.json", ftue);
        Start({.Overlay = _files.Path(), .Size = size});
        AwaitState("GameState");
        AwaitOpenCurtain();
        OpenStoryScreen();
        ShowBar();
        _bar = Resolve<ViewModel>()->GetView<IStoryProgressBarView>();
    }

    /// The bar's place: the story screen, made as before a stage's scene loads, and its top slot slid in alone as at a
    /// quest's end, without the flows that would fill the bar from the real story.
    void OpenStoryScreen() {
        Resolve<StoryScreenRule>()->OpenStoryScreen(false, true);
        _driver->Wait(0.1);
        const auto barOnly = Make<Screens::Core::StoryScreenModel>();
        barOnly->ShowBarOnly = true;
        Screen()->Show(barOnly, {});
    }
    void ShowBar() {
        const auto input = Make<StoryProgressBarInput>();
        // All repairs come first, finished ones second: one of three is 33.3%, which the bar
        // rounds up to 34%.
        input->Progress = {3, 1};
        input->Rewards = Rewards{{Core::ResourceSystem::ResourceType::Coins, 100}};
        Views()->Show<IStoryProgressBarView>(input);
        _driver->Wait(0.6);
    }
    static Handle<IStoryScreenView> Screen() { return Resolve<ViewModel>()->GetView<IStoryScreenView>(); }

    // The default `rewards` holds one blank reward, so the list is not empty and the box stays
    // open to taps. The task of `UpdateStatus` is not awaited here; the wait gives the fill its
    // time.
    void Update(BuildingProgressData progress, bool comingSoon = false, std::optional<Rewards> rewards = Rewards{{}}) {
        _bar->UpdateStatus(std::move(rewards), progress, StoryType::Default, true, comingSoon);
        _driver->Wait(0.6);
    }

    // Reading the picture back makes a shot that was not written, or cannot be decoded, fail the
    // test even when nobody keeps the pictures.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("PELAGRIN_SHOTS");
        const std::filesystem::path file = (folder ? std::filesystem::path(folder) : _files.Path()) / (name + ".png");
        Do("shot " + file.string());
        EXPECT_GT(Bitmap::ReadPng(file.string()).Width, 0);
    }

    // Serves both as the overlay with the changed config and as the place for pictures nobody
    // asked to keep.
    Files::TemporaryFolder _files;
    // A handle and not an owner: it turns false once the story screen is disposed with the bar in
    // it.
    Handle<IStoryProgressBarView> _bar;
};

}

TEST_F(StoryProgressBar, ShowsTheRepairsInWholePercentRoundedUpAndComesBackFromComingSoon) {
    for (const Vec2Int& size : {Vec2Int(540, 960), Vec2Int(540, 1260), Vec2Int(768, 1024), Vec2Int(720, 1280),
                                Vec2Int(540, 1200), Vec2Int(1080, 2400)}) {
        SCOPED_TRACE(size.y);
        // The previous size's game ends before `Open` starts one at the next size.
        _driver.reset();
        Open(size);
        const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
        EXPECT_EQ(TextOf("Main/Bar/Percent"), "34%");
        Shot("story_bar_1_of_3_" + tag);
        Update({5, 3});
        EXPECT_EQ(TextOf("Main/Bar/Percent"), "60%");

        // The same 3 of 5 as before, so only the coming-soon flag can have changed the face.
        Update({5, 3}, true);
        EXPECT_FALSE(IsVisible("Main/Bar/Percent"));
        EXPECT_TRUE(IsVisible("ComingSoon/Title"));
        Shot("story_bar_coming_soon_" + tag);
        Update({4, 1});
        EXPECT_TRUE(IsVisible("Main/Bar/Percent")) << "A normal update takes the coming-soon face away.";
        EXPECT_FALSE(IsVisible("ComingSoon/Title"));
        EXPECT_EQ(TextOf("Main/Bar/Percent"), "25%");
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    }
}

TEST_F(StoryProgressBar, TheBoxHandsOverItsRewardsAndAnEmptyListStillsIt) {
    Open({540, 960});
    // Declared before `listener`, so it outlives it; the lambda writes into it by reference.
    std::vector<Rewards> taps;
    const Ref<Object> listener = Make<Object>();
    _bar->OnBoxClick.Subscribe(listener.Get(), [&](const Rewards& rewards) { taps.push_back(rewards); });
    _driver->Tap("StoryProgressBar/Panel/Box");
    _driver->Wait(0.3);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].at(0).Amount, 100);

    // An empty list and no list differ: `Rewards{}` says there is nothing to win and switches the
    // button off, while `nullopt` leaves the button on again in the next update.
    Update({3, 1}, false, Rewards{});
    EXPECT_FALSE(FindVisible("StoryProgressBar/Panel/Box")->GetComponent<Button>()->Interactable);
    Update({3, 1}, false, std::nullopt);
    EXPECT_TRUE(FindVisible("StoryProgressBar/Panel/Box")->GetComponent<Button>()->Interactable);
}

TEST_F(StoryProgressBar, LivesInTheStoryScreensTopSlotGoesWithItAndIsNotMadeWithoutIt) {
    Assets::SetOverlay({});
    Start({.Overlay = _files.Path(), .Size = {540, 960}});
    AwaitState("GameState");
    AwaitOpenCurtain();
    // `ShowBar` runs before `OpenStoryScreen` on purpose: the view service then yields no bar at
    // all, not one left without a parent.
    ShowBar();
    EXPECT_FALSE(Resolve<ViewModel>()->GetView<IStoryProgressBarView>()) << "no story screen, no bar";

    OpenStoryScreen();
    ShowBar();
    _bar = Resolve<ViewModel>()->GetView<IStoryProgressBarView>();
    ASSERT_TRUE(_bar);
    EXPECT_EQ(NodeOf(_bar.Get())->Parent(), Screen()->ProgressBar.Get());
    EXPECT_TRUE(IsVisible("StoryScreen/ProgressBar/StoryProgressBar/Panel/Box"));
    Screen()->Hide({});
    _driver->Wait(0.5);
    EXPECT_FALSE(IsVisible("StoryProgressBar/Panel/Box")) << "it slides and fades out with the screen";

    // The screen goes while the bar fills: the fill ends with it, and nothing touches the bar after.
    Screen()->Show(Make<Screens::Core::StoryScreenModel>(), {});
    _driver->Wait(0.5);
    // The task is kept this time, to see how it ends. Other updates here are given 0.6 seconds, so
    // disposing of the screen after 0.1 falls in the middle of the fill. It must end as succeeded,
    // not cancelled or failed, so that a flow awaiting it can go on.
    const Task<> filling = _bar->UpdateStatus(Rewards{}, {4, 3}, StoryType::Default, true, false);
    _driver->Wait(0.1);
    Screen()->Dispose();
    _driver->Wait(0.6);
    EXPECT_EQ(filling.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(_bar);
}

namespace {

/// A player with the story open, in its first chapter's second building.
class StoryVisit : public ShellScenario {
protected:
    // The level threshold of 0 makes the story button available at once. The loop counts on
    // `MarkStageVisited` moving the active stage on; otherwise it would not end.
    void SetUp() override {
        Patch("remote/ftue_config.json", R"("ShowStoryAfterLevel": 6)", R"("ShowStoryAfterLevel": 0)");
        BootToGameState();
        const auto roadmap = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
        while (roadmap->GetActiveStage()->Id != "signal_jetty")
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    }
};

}

// The second round shows that leaving the story did not wear the bar out: it is made, tapped and
// gone again just as in the first.
TEST_F(StoryVisit, BackOnTheMainScreenTheStorysBarHasGoneAndTheStarBoxTakesTapsAndTheNextVisitBringsItBack) {
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        AwaitVisible("GoStoryButton/Button");
        _driver->Tap("GoStoryButton/Button");
        AwaitState("StoryState");
        AwaitOpenCurtain();
        // The mayor's words at the quest's start wait for a tap.
        Await("the way home", [&] {
            if (Visitor::CanTap("GoMainScreenButton/Button"))
                return true;
            // Each failed try taps the middle of the screen to send the words away, and the next
            // poll looks at the button again.
            Do("tap 540 1500");
            return false;
        });
        _driver->Wait(1);
        EXPECT_TRUE(Visitor::CanTap("StoryProgressBar/Panel/Box"));
        _driver->Tap("GoMainScreenButton/Button");
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitView("IMainScreenView");
        _driver->Wait(1);
        // Both the box and the bar's back are looked for, since either one left behind could cover
        // the star box and take the tap that follows.
        EXPECT_FALSE(IsVisible("StoryProgressBar/Panel/Box"));
        EXPECT_FALSE(IsVisible("StoryProgressBar/Panel/Back")) << "nothing of the bar stays over the star box";
        _driver->Tap("StarBoxButton");
        AwaitView("IStarBoxInfoPopupView");
        _driver->Wait(0.5);
        _driver->Tap("StarBoxInfoPopup/Panel/Ok");
        Await("the star box's popup to close", [] { return !IsShown("IStarBoxInfoPopupView"); });
        _driver->Wait(0.5);
    }
}

}
