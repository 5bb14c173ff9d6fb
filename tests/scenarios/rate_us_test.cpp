/*
 * Plays the rating popup on a running main screen. A scenario marks roadmap stages as visited
 * until the asking stage is active, tells the main screen hooks that the story has ended, and then
 * works the popup by taps. Results are read from two places: the links kept by the desktop opener
 * and the preference that records that the player was asked. That preference is set after a high
 * rating, a low rating and a plain close alike.
 */
#include "game/features/progress_system/story_progress.h"
#include "game/popups/rate_us/rate_us_popup.h"
#include "game/screens/core/main_screen_hooks.h"
#include "platform/desktop/desktop_device.h"
#include "platform/platform_installer.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Popups {
namespace {

/// A player whose story has come to the stage at which the player is asked.
class RateUs : public MainScreenScenario {
protected:
    void OpenMainScreen(bool atTheStage = true) {
        MainScreenScenario::OpenMainScreen();
        if (!atTheStage)
            return;
        const auto progress = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
        // Stops short of the asking stage: marking that one too would move the roadmap past it.
        for (const auto& stage : progress->GetRoadmap()->Stages()) {
            if (stage->Id == RateUsRule::STAGE_PLACE)
                break;
            progress->MarkStageVisited(stage->Id);
        }
        ASSERT_EQ(progress->GetActiveStage()->Id, RateUsRule::STAGE_PLACE);
    }
    static void ReturnFromTheStory() {
        for (const Ref<Screens::Core::IMainScreenHooks>& hooks :
             Game::InnermostContainer()->ResolveAll<Screens::Core::IMainScreenHooks>())
            hooks->MainScreenShownAfterStory();
    }
    static const std::vector<std::string>& Opened() { return Platform::Get<Platform::DesktopLinkOpener>()->Opened; }
    void Rate(int stars) {
        ReturnFromTheStory();
        Await("the popup", [] { return IsVisible("RateUsPopup/Panel/Submit"); });
        _driver->Wait(0.5);
        EXPECT_FALSE(CanPress("RateUsPopup/Panel/Submit")) << "Nothing to submit before a star.";
        // A lower star goes first, so the second tap has to change a rating already given.
        TapAndWait("Star2");
        TapAndWait(Format("Star{0}", stars));
        EXPECT_TRUE(IsVisible(Format("Star{0}/Full", stars)));
        EXPECT_FALSE(IsVisible(Format("Star{0}/Full", stars + 1)));
        TapAndWait("RateUsPopup/Panel/Submit");
        Await("the popup to close", [] { return !IsShown("IRateUsPopupView"); });
    }
};

TEST_F(RateUs, FourStarsOpenTheStorePageAndThePopupNeverReturns) {
    OpenMainScreen();
    Rate(4);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], Resolve<Platform::PlatformSettings>()->StoreLink);
    EXPECT_TRUE(Preferences::HasKey(RateUsRule::RATE_US_SHOW_KEY));

    ReturnFromTheStory();
    // An absence cannot be awaited, so the popup gets a second in which it could appear.
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IRateUsPopupView"));
}

TEST_F(RateUs, ThreeStarsCloseWithoutTheStore) {
    OpenMainScreen();
    Rate(3);
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(Preferences::HasKey(RateUsRule::RATE_US_SHOW_KEY));
}

TEST_F(RateUs, ACloseTappedWhileThePopupSlidesInClosesIt) {
    OpenMainScreen();
    ReturnFromTheStory();
    // Waits for the button to take a press, not for the popup to settle, so the tap lands early.
    Await("the close button", [] { return CanPress("RateUsPopup/Panel/Close"); });
    _driver->Tap("RateUsPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("IRateUsPopupView"); });
    EXPECT_TRUE(Preferences::HasKey(RateUsRule::RATE_US_SHOW_KEY));
}

TEST_F(RateUs, ElsewhereInTheStoryNobodyIsAsked) {
    OpenMainScreen(false);
    ReturnFromTheStory();
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IRateUsPopupView"));
}

}
}
