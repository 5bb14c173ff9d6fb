/*
 * Drives the bar of hearts, coins, energy and tickets on a running main screen and checks what a
 * player would read, see or be able to press. Each test opens the main screen first, then changes
 * the state through the services, the counter views or taps, lets frames run, and reads the labels
 * back. The waits matter: labels, rolls and flying icons reach their end over time, so an
 * expectation moved before its wait would read a value on its way.
 */
#include "main_screen_scenario.h"

#include "game/features/player/player_services.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_special.h"
#include "game/features/ticket_sale/ticket_sale_signals.h"
#include "game/screens/story/story_screen.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game {
namespace {

class TheStatusBar : public MainScreenScenario {
protected:
    static Handle<Text> HeartsTimer() { return FindVisible("Hearts/Label")->GetComponent<Text>(); }

    // The story type is set before the signal is fired, so that whatever answers the signal
    // already finds the special story. The wait gives the show animation time to run.
    void ShowForTheSpecialStory() {
        Resolve<Features::ProgressSystem::IStoryRoadmapProgressProvider>()->SetStoryType(
            Core::Data::StoryType::Special);
        Resolve<SignalBus>()->Fire<Screens::StoryScreenSignals::PlayShowAnimation>();
        _driver->Wait(0.6);
    }
};

TEST_F(TheStatusBar, ShowsTheHeartsAndTheTimeToTheNext) {
    OpenMainScreen();
    EXPECT_EQ(TextOf("Hearts/Count"), "5");
    EXPECT_EQ(HeartsTimer()->GetText(), "Full");
    EXPECT_TRUE(HeartsTimer()->UpperCase);
    EXPECT_FALSE(IsVisible("Hearts/Plus"));

    Hearts()->UseHealth();
    // Moves the clock 1072 seconds on, which leaves 728 of the 1800 that a heart takes, or 12:08.
    // The half second waited next brings the label down to 12:07.
    Do(Format("clock {0}", 30 * 60 - (12 * 60 + 8)));
    _driver->Wait(0.5);
    EXPECT_EQ(TextOf("Hearts/Count"), "4");
    EXPECT_EQ(HeartsTimer()->GetText(), "12:07");
    EXPECT_TRUE(IsVisible("Hearts/Plus"));

    Hearts()->MakeFreePeriod(TimeSpan::FromMinutes(80));
    _driver->Wait(0.5);
    EXPECT_EQ(HeartsTimer()->GetText(), "01h 19m");
    EXPECT_TRUE(IsVisible("Hearts/Infinity"));
    EXPECT_FALSE(IsVisible("Hearts/Count"));
    // One heart is still missing from the count, yet a free period counts as full.
    EXPECT_TRUE(Hearts()->HealthIsFull());

    // 4800 seconds are the whole 80 minutes, and more than the missing heart still needed, so the
    // label goes back to "Full" and not to a countdown.
    Do("clock 4800");
    _driver->Wait(0.1);
    EXPECT_EQ(HeartsTimer()->GetText(), "Full");
    EXPECT_FALSE(IsVisible("Hearts/Infinity"));
}

TEST_F(TheStatusBar, TheCoinsKeepRollingAboveAThousand) {
    OpenMainScreen();
    const auto coins = StatusBar()->CoinView();
    for (int count : {3050, 3100}) {
        coins->AnimateCounterToValue(count, false);
        coins->ImpactEffect();
        _driver->Wait(0.3);
        EXPECT_EQ(coins->GetCounter(), count);
    }
    EXPECT_EQ(TextOf("Coins/Label"), "3,100");
    EXPECT_EQ(NodeOf(coins)->LocalScale().x, 1);

    coins->AnimateCounterToValue(3200, false);
    // Set with no frame in between, while the roll to 3200 is still ahead. The wait is as long as
    // the rolls above were given to arrive, so a surviving roll would show.
    coins->UpdateCounter(400);
    _driver->Wait(0.3);
    EXPECT_EQ(coins->GetCounter(), 400) << "A roll must not outlast a count that was set after it.";
}

TEST_F(TheStatusBar, PayingARepairFliesAtMostSeventyIcons) {
    OpenMainScreen();
    int landed = 0;
    const auto count = Callback<>::Unowned([&landed] { ++landed; });
    const Handle<Node> repair = MainScreen()->PlayButton;

    StatusBar()->EnergyView()->UpdateCounter(250);
    StatusBar()->EnergyView()->PlayStarAnimation(repair, 100, count, {});
    _driver->Wait(4);
    // Reads the count and sets it back to zero, so that the tickets below are counted from
    // nothing.
    EXPECT_EQ(std::exchange(landed, 0), 70);
    // One point goes with each icon: 250 less 70, not less the 100 asked for.
    EXPECT_EQ(StatusBar()->EnergyView()->GetCounter(), 180);

    ShowForTheSpecialStory();
    StatusBar()->TicketsView()->UpdateCounter(250);
    const Task<> tickets = StatusBar()->TicketsView()->PlayTicketAnimation(repair, 100, count, {});
    Await("the tickets to land", [&] { return tickets.IsDone(); });
    EXPECT_EQ(landed, 70);
    // Here the whole 100 is taken, though 70 icons flew.
    EXPECT_EQ(StatusBar()->TicketsView()->GetCounter(), 150);
}

TEST_F(TheStatusBar, TheTicketsReplaceTheEnergyAndAnswerOnceWhileOnOffer) {
    OpenMainScreen();
    ShowForTheSpecialStory();
    EXPECT_FALSE(IsVisible("Energy/Label"));
    const auto tickets = StatusBar()->TicketsView();
    tickets->UpdateCounter(10);
    // With true the value is added to the count, 10 and 3 making 13; with false, as for the coins,
    // it is the count to reach.
    tickets->AnimateCounterToValue(3, true);
    _driver->Wait(0.3);
    EXPECT_EQ(TextOf("Tickets/Label"), "13");

    int sales = 0;
    const auto bus = Resolve<SignalBus>();
    bus->Subscribe<Features::TicketSale::TicketSaleOfferSignals::Clicked>(bus.Get(), [&sales] { ++sales; });
    const auto& offer = Resolve<Features::Story::IStorySpecialConfigService>()->OnTicketsOfferAvailableChange;
    EXPECT_FALSE(CanPress("Tickets"));
    offer.Invoke(true);
    // Repeated on purpose: a second notice of the same offer must not make one tap count as two
    // sales.
    offer.Invoke(true);
    TapAndWait("Tickets");
    EXPECT_EQ(sales, 1);
    offer.Invoke(false);
    EXPECT_FALSE(IsVisible("Tickets/Plus"));
}

TEST_F(TheStatusBar, TheEnergyOffersALevel) {
    OpenMainScreen();
    _driver->Tap("Bar/Energy");
    // Too short for the popup to finish opening, so the tap on its button comes early and must be
    // ignored.
    _driver->Wait(0.2);
    TapAndWait("NoMoreEnergy/Play");
    EXPECT_TRUE(IsShown("INoMoreEnergyPopupView")) << "It does not listen while it opens.";
    EXPECT_FALSE(CanPress("Bar/Settings"));
    TapAndWait("Close");
    EXPECT_TRUE(CanPress("Bar/Settings"));

    TapAndWait("Bar/Energy");
    TapAndWait("NoMoreEnergy/Play");
    AwaitState("MahjongState");
}

TEST_F(TheStatusBar, APopupThatFailsLeavesTheScreenUnlocked) {
    // The start makes every view's template once, so the damage comes after it, as a download could bring it.
    OpenMainScreen();
    for (const char* popup : {"popups/no_more_energy/popup.template.json", "popups/health_store/popup.template.json"})
        Overlay(popup, R"({"NoSuchComponent": {}})");
    Assets::SetOverlay(OverlayFolder());
    for (const char* counter : {"Bar/Energy", "Bar/Hearts"}) {
        TapAndWait(counter);
        // Exactly one error for each counter, the second pass not seeing the first one's again.
        EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr("NoSuchComponent")));
        EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
        EXPECT_TRUE(CanPress(counter));
    }
}

TEST_F(TheStatusBar, QuittingUnderItsPopupLogsNothing) {
    OpenMainScreen();
    TapAndWait("Bar/Energy");
    Do("restart");
    AwaitUnlocked();
}

TEST_F(TheStatusBar, FollowsTheAvatarAndTheLevelAfterStartingOver) {
    OpenMainScreen();
    ShowAgain();
    const auto oldBar = StatusBar();
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true});
    // The handle turns empty once the old bar is destroyed. Without this wait the checks below
    // could find the old bar in place of the new one.
    Await("the old bar to go", [&] { return !oldBar; });
    AwaitUnlocked();

    const auto avatars = Resolve<Features::Player::IAvatarService>();
    avatars->SaveProfileAvatar("avatar_002");
    Resolve<::Mahjong::API::IMahjongLevelProgress>()->SetLevelNumber(12, true);
    EXPECT_TRUE(FindVisible("Bar/Portrait")->GetComponent<Image>()->Sprite ==
                avatars->GetAvatarFromId("avatar_002").Sprite);
    EXPECT_EQ(FindAllVisible("Bar/Settings").size(), 1);
}

}
}
