/*
 * Boots the game to its main screen, drives it through simulated taps, keys, drags and sensor
 * readings, and checks what the developer menu and its neighbours do. One fixture overlays a
 * Development build configuration and the other patches the platform to the editor; both change
 * their files before OpenMainScreen, because the boot reads them. Tests then act through the
 * driver, let game time pass with Wait or Await, and compare visible nodes or resolved services
 * with the expected state. PushKey goes round the driver to feed raw key events, so that a key can
 * stay down across several checks.
 */
#include "core/services/ads_service.h"
#include "core/services/camera_service.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/enum_dropdown.h"
#include "game/features/progress_system/player_progress.h"
#include "platform/desktop/desktop_accelerometer.h"
#include "platform/platform_installer.h"
#include "runtime/loop.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::InGameDebug {
namespace {

// The enumerator names double as text: the dropdown's caption reads "Low" and its option nodes are
// found under "Dropdown/Options/" plus the name, so a rename here must reach the paths below.
ENUM(Tide, Low = 0, Rising = 1, High = 2, Falling = 3);

// Needs no body: it gives the template a concrete type that AddComponent can attach to a node.
class TideDropdown final : public EnumDropdown<Tide> {};

/// A developer build on the main screen, opened in the ways other than the console's button.
class TheConsolesOtherWays : public MainScreenScenario {
protected:
    void SetUp() override {
        Overlay("shell/build_environment.config.json",
                R"({"$type": "BuildEnvironmentConfig", "buildEnvironment": "Development"})");
        OpenMainScreen();
    }

    static bool MenuIsOpen() { return IsVisible("DebugMenu/Safe/Panel"); }
    // SetReading is called on the desktop type, so the interface the platform hands out is cast
    // down to it first.
    static Ref<Platform::DesktopAccelerometer> Sensor() {
        return Platform::Get<Platform::IAccelerometer>().As<Platform::DesktopAccelerometer>();
    }
    void OpenBuildPage() {
        TapAndWait("DebugButton");
        ASSERT_TRUE(MenuIsOpen());
        TapAndWait("BuildTab");
    }
    // Each drag moves the finger 400 pixels up and then lets the scrolling settle for half a
    // second. It stops as soon as the path shows, and gives up silently after six drags, so the
    // caller's next check is what reports a missing row.
    void ScrollTo(std::string_view path) {
        for (int drag = 0; drag < 6 && !IsVisible(path); ++drag) {
            _driver->Drag({270, 800}, {270, 400});
            _driver->Wait(0.5);
        }
    }
};

TEST_F(TheConsolesOtherWays, AShakeOfThePhoneOpensTheMenuAndTheNextOneAfterTheCooldownClosesIt) {
    _driver->Wait(0.5);
    ASSERT_FALSE(MenuIsOpen());
    // A vector of (3, -1, 0) has a length of about 3.16, enough to count as a jolt. It is held for
    // 0.1 seconds so that frames can see it, then cleared so that it does not go on shaking the
    // phone.
    Sensor()->SetReading(Vec3(3, -1, 0));
    _driver->Wait(0.1);
    Sensor()->SetReading(std::nullopt);
    EXPECT_TRUE(MenuIsOpen());

    // Within the cooldown a second jolt changes nothing.
    _driver->Wait(0.3);
    Sensor()->SetReading(Vec3(-3, -1, 0));
    _driver->Wait(0.1);
    Sensor()->SetReading(std::nullopt);
    EXPECT_TRUE(MenuIsOpen());

    // The desktop's shake key shakes it too.
    _driver->Wait(1.2);
    // About 1.7 seconds have passed since the first jolt (0.1 + 0.3 + 0.1 + 1.2), which puts this
    // shake past the cooldown, so it closes the menu.
    _driver->PressKey(Platform::DesktopAccelerometer::ShakeKey);
    _driver->Wait(0.1);
    EXPECT_FALSE(MenuIsOpen());
}

TEST_F(TheConsolesOtherWays, ThePuzzleButtonFliesAPieceIntoTheBackgroundAndShowsOnlyOnTheMainScreen) {
    const auto progress = Resolve<ProgressSystem::IBackgroundSystemProgress>();
    const int pieces = progress->GetPuzzleIndex();
    ASSERT_TRUE(IsVisible("PuzzleButton"));
    _driver->Tap("PuzzleButton");
    EXPECT_EQ(progress->GetPuzzleIndex(), pieces + 1);
    // Off while the piece flies, and on again after.
    _driver->Wait(0.2);
    _driver->Tap("PuzzleButton");
    EXPECT_EQ(progress->GetPuzzleIndex(), pieces + 1);
    // The condition itself taps on every poll. Taps during the flight leave the index at pieces +
    // 1; the first one accepted brings it to pieces + 2, and the wait ends there before another
    // tap can follow.
    Await("the button to take taps again", [&] {
        _driver->Tap("PuzzleButton");
        return progress->GetPuzzleIndex() == pieces + 2;
    });

    _driver->Wait(5);
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("PuzzleButton"));
}

TEST_F(TheConsolesOtherWays, TheBuildPageFoldsItsFactsAndSwitchesTheProjectCameraOffAndOn) {
    OpenBuildPage();
    EXPECT_FALSE(IsVisible("Facts/Content/Version"));
    TapAndWait("Facts/Header");
    EXPECT_EQ(TextOf("Facts/Content/Credential"), "Server credential: Development");
    EXPECT_EQ(TextOf("Facts/Content/IosClient"), "iOS client: not set");
    // The energy figure may vary, so the pattern asks just for a whole number above zero with no
    // leading zero.
    EXPECT_THAT(TextOf("Facts/Content/Energy"), testing::MatchesRegex("Story energy: [1-9][0-9]*"));
    TapAndWait("Facts/Header");
    EXPECT_FALSE(IsVisible("Facts/Content/Version"));

    const Handle<Camera> camera = Resolve<Core::Services::ICameraService>()->ProjectCamera();
    ASSERT_TRUE(camera && camera->IsEnabled());
    ScrollTo("ProjectCamera/Label");
    EXPECT_EQ(TextOf("ProjectCamera/Label"), "Update Project Camera (True)");
    TapAndWait("ProjectCamera");
    EXPECT_FALSE(camera->IsEnabled());
    EXPECT_EQ(TextOf("ProjectCamera/Label"), "Update Project Camera (False)");
    TapAndWait("ProjectCamera");
    EXPECT_TRUE(camera->IsEnabled());
    EXPECT_EQ(TextOf("ProjectCamera/Label"), "Update Project Camera (True)");

    // The publisher's page for developers opens without a fault.
    TapAndWait("OpenQuenzel");
}

TEST_F(TheConsolesOtherWays, WithAdvertisementsDisabledARewardedAdvertisementPaysWithoutShowingOne) {
    const auto ads = Resolve<Core::Services::IAdsService>();
    // The task is kept rather than awaited, so the test can ask whether it has finished while the
    // placeholder is still on screen.
    const Task<bool> shown = ads->ShowRewarded("debug");
    _driver->Wait(0.5);
    // The desktop plays a placeholder advertisement, which waits for the player.
    EXPECT_FALSE(shown.IsDone());
    _driver->PressKey("Escape");
    _driver->Wait(1);

    OpenBuildPage();
    TapAndWait("DisableAds");
    const Task<bool> skipped = ads->ShowRewarded("debug");
    // No time passes between the call and this check, so the reward must be settled by the time
    // ShowRewarded returns. Asserting it first also keeps Result from being read on an unfinished
    // task.
    ASSERT_TRUE(skipped.IsDone());
    EXPECT_TRUE(skipped.Result());
}

TEST_F(TheConsolesOtherWays, TheDropdownKitOpensItsOptionsBelowItsCaptionAndAnnouncesTheTappedOne) {
    const Handle<Node> node = _driver->Spawn("debug/dropdown");
    // The node is switched off while the component is added, so that its Dropdown field is filled
    // in before the node becomes active with it.
    node->SetActive(false);
    const Handle<TideDropdown> tides = node->AddComponent<TideDropdown>();
    tides->Dropdown = node->GetComponent<DebugDropdown>();
    node->SetActive(true);
    _driver->Wait(0.2);
    std::vector<Tide> chosen;
    tides->OnClick.Subscribe(tides.Get(), [&](Tide tide) { chosen.push_back(tide); });

    const auto arrow = [] { return FindVisible("Dropdown/Caption/Arrow")->GetComponent<Image>()->Sprite.Name(); };
    EXPECT_EQ(TextOf("Dropdown/Caption/Label"), "Low");
    EXPECT_FALSE(IsVisible("Dropdown/Options/High"));
    EXPECT_EQ(arrow(), "ui/icons/arrow_down");
    TapAndWait("Dropdown/Caption");
    EXPECT_EQ(arrow(), "ui/icons/arrow_up");
    for (const char* option : {"Low", "Rising", "High", "Falling"})
        EXPECT_TRUE(IsVisible(std::string("Dropdown/Options/") + option)) << option;
    EXPECT_TRUE(IsVisible("Dropdown/Options/Low/Selected"));
    TapAndWait("Dropdown/Options/High");
    EXPECT_THAT(chosen, testing::ElementsAre(Tide::High));
    EXPECT_EQ(tides->Value(), Tide::High);
    EXPECT_EQ(TextOf("Dropdown/Caption/Label"), "High");
    EXPECT_FALSE(IsVisible("Dropdown/Options/High"));
    EXPECT_EQ(arrow(), "ui/icons/arrow_down");

    // Choosing the chosen one again in code announces it once more.
    tides->SetValue(Tide::High, true);
    EXPECT_THAT(chosen, testing::ElementsAre(Tide::High, Tide::High));
    TapAndWait("Dropdown/Caption");
    EXPECT_TRUE(IsVisible("Dropdown/Options/High/Selected"));
    EXPECT_FALSE(IsVisible("Dropdown/Options/Low/Selected"));
}

// Sends a single press or release, unlike a whole key stroke, which lets a test hold a key down
// while frames run.
void PushKey(WindowEvent::Kind kind, const char* key) {
    Input::Push({.Type = kind, .Text = key});
}

TEST_F(TheConsolesOtherWays, TheSpeedKeysDoNothingOutsideTheEditor) {
    PushKey(WindowEvent::Kind::KeyDown, "R");
    _driver->Wait(0.2);
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 1);
    PushKey(WindowEvent::Kind::KeyUp, "R");
    _driver->Wait(0.1);
}

/// The game as the editor runs it.
class TheEditor : public MainScreenScenario {
protected:
    void SetUp() override {
        Patch("platform/settings.json", R"("Platform": "Android")", R"("Platform": "OSXEditor")");
        OpenMainScreen();
    }
};

TEST_F(TheEditor, RunsFourTimesAsFastWhileRIsHeldAndEightTimesWhileTIs) {
    // The steps run in order on one game, and the keys held carry over from row to row. In the
    // second row T goes down while R is still held and wins with 8; in the third, R's release
    // drops the scale to 1 although T is down. Pressing T afresh brings back 8, so reordering the
    // rows changes what they test.
    const std::pair<std::pair<WindowEvent::Kind, const char*>, float> steps[] = {
        {{WindowEvent::Kind::KeyDown, "R"}, 4},
        {{WindowEvent::Kind::KeyDown, "T"}, 8},
        // Letting go of R while T is held runs the game at its own pace.
        {{WindowEvent::Kind::KeyUp, "R"}, 1},
        {{WindowEvent::Kind::KeyUp, "T"}, 1},
        {{WindowEvent::Kind::KeyDown, "T"}, 8},
        {{WindowEvent::Kind::KeyUp, "T"}, 1},
    };
    for (const auto& [key, scale] : steps) {
        PushKey(key.first, key.second);
        _driver->Wait(0.1);
        EXPECT_FLOAT_EQ(FrameTime::Scale(), scale) << key.second;
    }
}

}
}
