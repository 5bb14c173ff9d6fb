/*
 * Plays the story screen's button that gives energy, free at first and then for a watched
 * advertisement. The fixture brings the game to a building stage where the button shows, and the
 * tests tap it, read its state and label, and compare the energy before and after. Cooldowns are
 * passed by moving the clock, so the order of taps and clock jumps matters.
 */
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/screens/story/story_screen.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::EnergyAds {
namespace {

using testing::HasSubstr;

class EnergyForAds : public MainScreenScenario {
protected:
    /// Past the stage that opens the button, which the story screen asks for.
    void OfferTheButton() {
        // The energy offer, which opens by itself on the same screen, stays out of the way.
        Patch("remote/energy_offer_config.json", R"("IsFeatureEnabled": true)", R"("IsFeatureEnabled": false)");
        // The patch comes first, so that the game finds the changed document when it reads its
        // configuration.
        OpenMainScreen();
        const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
        for (const char* stage : {"signal_arrival", "Lighthouse", "signal_jetty"})
            roadmap->MarkStageVisited(stage);
        // The story screen of the next building stage carries the button.
        SetLevelNumber(20);
        _driver->Wait(1);
        TapAndWait("GoStoryButton/Button");
        AwaitState("StoryState");
        // The stage's opening conversation goes on with taps.
        Await(
            "the button",
            [this] {
                // The condition does work of its own: each time the button is missing it waits
                // half a second and taps the conversation on. Looking before tapping means that no
                // tap falls once the button is there.
                if (IsVisible("EnergyAdsButton/Root"))
                    return true;
                _driver->Wait(0.5);
                _driver->TapAt({540, 1500});
                return false;
            },
            120);
        _driver->Wait(0.5);
    }

    static int Energy() { return Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy(); }
    // Asks the view on the screen, so it tells what the player sees.
    static EnergyAdsState State() { return Resolve<ViewModel>()->GetView<IEnergyAdsButtonView>()->ButtonState(); }
    void TapTheButton() {
        _driver->Tap("EnergyAdsButton/Root");
        _driver->Wait(0.2);
    }
    // Both parts are needed: the state alone may already be the cooldown while the reward popup
    // still covers the button.
    void AwaitTheCooldown() {
        Await("the cooldown",
              [] { return State() == EnergyAdsState::CooldownTimer && !IsShown("IEnergyAdsRewardPopupView"); });
    }
};

TEST_F(EnergyForAds, TheFirstUseIsFreeAndLaterOnesNeedAWatchedAdvertisement) {
    OfferTheButton();
    EXPECT_EQ(State(), EnergyAdsState::FreeTrial);
    EXPECT_EQ(TextOf("EnergyAdsButton/Root/Label"), "Free");
    // Each use pays at least the cheapest repair on offer: the cottage's door, at 25, above the configured 20 and 10.
    EXPECT_EQ(Resolve<Screens::IStoryScreenService>()->CheapestRepairOnOffer(Core::Data::StoryType::Default), 25);
    EXPECT_EQ(TextOf("EnergyAdsButton/Root/Amount"), "25");
    // The base for all later sums, which are compared with this value and not with each other.
    const int energy = Energy();
    TapTheButton();
    Await("the reward", [] { return IsShown("IEnergyAdsRewardPopupView"); });
    EXPECT_EQ(Energy(), energy + 25);
    AwaitTheCooldown();
    // The cooldown is 30 minutes, and the frames since its start have already brought the label
    // down to 29.
    EXPECT_THAT(TextOf("EnergyAdsButton/Root/Label"), HasSubstr("29m"));
    TapTheButton();
    EXPECT_EQ(Energy(), energy + 25) << "Nothing during the cooldown.";

    // One second more than the 30 minutes, 1800 seconds, of the cooldown.
    Do("clock 1801");
    Await("the advertisement", [] { return State() == EnergyAdsState::AvailableToUse; });
    EXPECT_EQ(TextOf("EnergyAdsButton/Root/Amount"), "25");
    TapTheButton();
    AwaitVisible("FakeAdsPopup/Cancel");
    _driver->Wait(0.5);
    // Cancelling still counts as a use: the state goes to the cooldown, with no reward popup on
    // the way.
    _driver->Tap("FakeAdsPopup/Cancel");
    AwaitTheCooldown();
    EXPECT_EQ(Energy(), energy + 25) << "An advertisement cut short pays nothing.";
    _driver->Wait(0.5);
    EXPECT_THAT(TextOf("EnergyAdsButton/Root/Label"), HasSubstr("29m")) << "and the cooldown starts again.";

    Do("clock 1801");
    Await("the advertisement", [] { return State() == EnergyAdsState::AvailableToUse; });
    TapTheButton();
    // The advertisement has to play to its end before the reward comes, so this wait has its own
    // limit.
    Await("the reward", [] { return IsShown("IEnergyAdsRewardPopupView"); }, 60);
    AwaitTheCooldown();
    // 25 from the free use and 25 from the watched advertisement; the cancelled one and the tap
    // during the cooldown add nothing.
    EXPECT_EQ(Energy(), energy + 50);
}

TEST_F(EnergyForAds, LeavingTheStoryTakesTheButtonAway) {
    OfferTheButton();
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IEnergyAdsButtonView"));
}

}
}
