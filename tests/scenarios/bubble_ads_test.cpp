/*
 * Follows an advertisement bubble on the main screen from its appearance to its reward, with
 * settings changed so that it comes at once and lasts five seconds. The tests compare what is
 * shown with the service's record and the free lives time, since a reward is recorded when the box
 * opens but paid only when it closes. Settings go into the overlay before Launch, and some tests
 * restart the game to see what survives.
 */
#include "game/features/bubble_ads/bubble_ads_rule.h"
#include "game/features/progress_system/health_progress.h"
#include "game/fsm/state_machine.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::BubbleAdvertising {
namespace {

class AdvertisementBubbles : public MainScreenScenario {
protected:
    /// The bubbles from the first level on, and a bubble of five seconds.
    void OpenMainScreen() {
        Assets::SetOverlay({});
        std::string text = Assets::ReadText("remote/ftue_config.json");
        // If a setting is not found, find returns npos and replace throws, so a changed config
        // stops the test here.
        for (const auto& [from, to] :
             {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
              std::pair{R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 0)"}})
            text.replace(text.find(from), std::string_view(from).size(), to);
        Overlay("remote/ftue_config.json", text);
        Patch("remote/bubble_ads_config.json", R"("Duration": 30)", R"("Duration": 5)");
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
    }

    static bool BubbleIsUp() { return IsShown("IBubbleAdsView"); }
    static const BubbleAdsData& Record() { return Resolve<IBubbleAdsService>()->Data(); }
    static TimeSpan FreeTime() { return Hearts()->GetHealthStatus(false).FreeTimeLeft; }
    // The view can be up before its node is visible, so both are awaited, and 0.6 s more before a
    // tap.
    void AwaitBubble() {
        Await("the bubble", [] { return BubbleIsUp() && IsVisible("BubbleAds"); });
        _driver->Wait(0.6);
    }
    void ClaimTheBox() {
        // The condition acts as well as checks: it taps at each poll until the panel has gone, for
        // up to 60 s.
        Await(
            "the box to be claimed",
            [&] {
                if (IsShown("IRewardPanelView"))
                    _driver->TapAt({540, 700});
                return !IsShown("IRewardPanelView");
            },
            60);
    }
};

TEST_F(AdvertisementBubbles, TheFirstWatchedBubblePaysUnlimitedLivesOnceEvenAfterQuittingWithTheBoxOpen) {
    OpenMainScreen();
    AwaitBubble();
    EXPECT_EQ(Resolve<ViewModel>()->GetView<IBubbleAdsView>()->ViewState(), ViewState::Shown);
    _driver->Tap("BubbleAds");
    Await("the box", [] { return IsShown("IRewardPanelView"); });
    EXPECT_EQ(Record().Reward.RewardType, Core::ResourceSystem::ResourceType::FreeLives);
    EXPECT_TRUE(Record().IsBoxShouldVisible);
    EXPECT_EQ(FreeTime(), TimeSpan::Zero()) << "Paid when the box closes.";

    Do("restart");
    AwaitState("GameState");
    Await("the box again", [] { return IsShown("IRewardPanelView"); }, 60);
    ClaimTheBox();
    _driver->Wait(1);
    // A little of the 15 minutes has run off by now, hence a range. A second payment would push
    // the later check over 15.
    const TimeSpan paid = FreeTime();
    EXPECT_GT(paid.TotalMinutes(), 14);
    EXPECT_LE(paid.TotalMinutes(), 15);
    EXPECT_FALSE(Record().IsBoxShouldVisible);
    EXPECT_EQ(Record().Reward.RewardType, Core::ResourceSystem::ResourceType::None);

    Do("restart");
    AwaitState("GameState");
    AwaitUnlocked();
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
    EXPECT_LE(FreeTime().TotalMinutes(), 15);
}

TEST_F(AdvertisementBubbles, ABubbleLeavesWhenItsRingRunsOutAndAnAdvertisementCutShortPaysNothing) {
    OpenMainScreen();
    AwaitBubble();
    _driver->Wait(6);
    EXPECT_FALSE(BubbleIsUp());
    EXPECT_FALSE(IsVisible("BubbleAds"));

    // Ends the cooldown and refreshes the screen by hand, so the next bubble comes without the
    // real wait.
    Resolve<IBubbleAdsService>()->OnAdvertisingCooldownEnded.Invoke();
    Resolve<BubbleAdsRule>()->MainScreenRefreshed();
    AwaitBubble();
    _driver->Tap("BubbleAds");
    AwaitVisible("FakeAdsPopup/Cancel");
    _driver->Wait(0.5);
    _driver->Tap("FakeAdsPopup/Cancel");
    Await("the bubble to go", [] { return !BubbleIsUp(); });
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
    // The first reward stays unclaimed, and so is not used up by the cancelled advertisement.
    EXPECT_FALSE(Record().IsFirstRewardClaimed);
    EXPECT_EQ(FreeTime(), TimeSpan::Zero());
}

TEST_F(AdvertisementBubbles, TheGameStartsOverUnderABubbleWhoseRingRuns) {
    OpenMainScreen();
    AwaitBubble();
    // As a cloud copy restored or an account switched does: the bubble goes with its screen mid-ring.
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
    AwaitState("GameState");
    AwaitOpenCurtain();
    // Six seconds pass the end of the five-second ring, the moment at which a timer left from the
    // old screen would fire.
    _driver->Wait(6);
}

}
}
