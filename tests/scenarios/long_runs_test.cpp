#include <cstdlib>

#include "engine/input/input.h"
#include "game/features/progress_system/currency_progress.h"
#include "runtime/format.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {
namespace {

using testing::HasSubstr;

using LongRuns = ShellScenario;

TEST_F(LongRuns, ATourOfTheFirstLevelsMeetsAllThatANewPlayerShould) {
    Launch();
    const Json report = Do("tour 6");

    EXPECT_EQ(report.At("passed").AsInt(), 6);
    EXPECT_EQ(report.At("warnings").Dump(), "{}");
    for (const char* met : {"TutorialHandView", "OpenBoosterPanelView", "WinScreenView", "IPuzzleCollectPopupView",
                            "ExitPopupView", "IHealthStorePopupView"})
        EXPECT_THAT(report.At("views").Dump(), HasSubstr(met));
}

// Over a long session through the main screen nothing piles up: what runs there after level 20 is what runs later.
// CI goes a few levels past it; TOUR_LAST_LEVEL=200 takes the long session (minutes with the release build).
TEST_F(LongRuns, ATourThroughTheMainScreenLeavesNoMoreTasksThanAfterLevel20) {
    const char* setting = std::getenv("TOUR_LAST_LEVEL");
    const int last = setting ? std::atoi(setting) : 25;
    Launch();
    AwaitState("MahjongState");
    Do("become 19");
    const Json report = Do(Format("tour {0} {1}", last - 19, last > 40 ? 20 : 5));

    const std::vector<Json>& footprints = report.At("footprints").Items();
    ASSERT_GE(footprints.size(), 2u) << report.Dump();
    EXPECT_EQ(footprints.front().At("level").AsInt(), 20);
    EXPECT_EQ(footprints.back().At("level").AsInt(), last);
    EXPECT_LE(footprints.back().At("tasks").AsInt(), footprints.front().At("tasks").AsInt() + 5)
        << report.At("footprints").Dump();
}

TEST_F(LongRuns, AShakeBreaksNothing) {
    // Until the shipped chapters have their stages' scenes and players, the story that the shake may enter is their
    // coming-soon stage.
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
        {"Id": "Strange Signal", "Stages": [
            {"Id": "story_coming_soon", "Type": "ComingSoon", "SceneName": "story/coming_soon"}]}]}})");
    Boot();
    Do("pref MahjongLevel \"43\"");
    Do("restart");
    Do("shake 300");
}

// Seeds whose shakes once found the game stopped, played on the shipped story to past the moment they stopped.
TEST_F(LongRuns, TheShakesThatOnceStoppedTheGameRunThrough) {
    const struct {
        std::uint64_t Seed;
        const char* Shake;
        const char* Stopped;
    } shakes[] = {
        {9313, "shake 1000", "at 874 s: the tutorial stage's hand over the main screen, its flow on a stage left"},
    };
    for (const auto& shake : shakes) {
        SCOPED_TRACE(shake.Stopped);
        Start({.Overlay = OverlayFolder(), .Seed = shake.Seed});
        Do(shake.Shake);
    }
}

TEST_F(LongRuns, AShakeNoticesWhatMustNeverHappen) {
    BootToGameState();
    const auto failure = [this] { return _driver->Run("shake 0.1").At("error").AsString(); };

    Diagnostics::Error("on purpose");
    EXPECT_THAT(failure(), HasSubstr("on purpose"));

    int& coins = Resolve<Features::ProgressSystem::ICoinProgress>()->Coin().Count;
    coins = -1;
    EXPECT_THAT(failure(), HasSubstr("the balance of coins is -1"));
    coins = 0;

    _driver->Restart();
    AwaitState("GameState");
    Input::SetHandlersEnabled(false);
    EXPECT_THAT(failure(), HasSubstr("stopped answering"));
}

}
}
