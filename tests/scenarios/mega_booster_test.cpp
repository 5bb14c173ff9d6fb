/*
 * Plays the totem mega booster in the whole game: its pieces, the charge from a streak of wins,
 * the popup and the extra slot. The fixture first replaces configuration, so that three wins
 * charge the totem and other offers keep away. A charging test then completes the totem and
 * repeats `WinLevel` and `ReturnToTheScreen`, in that order, as the first ends on the tap on
 * "Continue" and the second deals with whatever comes before the main screen. The other tests open
 * pieces directly and run the popup's flow as a task that they watch.
 */
#include "game/features/mega_boosters/mega_booster_popup.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/screens/components/go_mega_booster_button/go_mega_booster_button_view.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::MegaBoosters {
namespace {

using testing::HasSubstr;

/// A complete totem that three wins in a row charge.
class Totems : public MainScreenScenario {
protected:
    // Runs before the test body, so the files are in place when `OpenMainScreen` boots the game.
    Totems() {
        Overlay("remote/mega_booster_config.json", R"({"IsFeatureEnabled": true, "MegaBoosterVersion": "B",
            "ConfigItems": {"Totem": {
            "LittleChargeConfig": {"ChargeReloadTimePerMinutes": 240, "ActivationTimePerMinutes": 15},
            "BigChargeConfig": {"ActivationTimePerMinutes": 60, "ActivationCostInEnergyPoints": 50},
            "StreakConfig": {"StreakCount": 3}}}})");
        // The levels named here start at 500, far beyond the forties that the wins are played in.
        Overlay("remote/background_config.json", R"({"Levels": [500, 600, 700, 800], "BackgroundSystemConfig": [
            {"RewardConfig": [{"ResourceType": "Coins", "Count": 1}]}]})");
        // The shop's offers and the events' popups stay out of the way of the wins in the forties.
        Patch("remote/ftue_config.json", R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])");
        Patch("remote/ftue_config.json", R"("ShowLuckyCouponAfterLevel": 35)", R"("ShowLuckyCouponAfterLevel": 350)");
        Patch("remote/ftue_config.json", R"("ShowChainOfferAfterLevel": 40)", R"("ShowChainOfferAfterLevel": 400)");
        Patch("remote/ftue_config.json", R"("ShowSoloBasicEventAfterLevel": 26)",
              R"("ShowSoloBasicEventAfterLevel": 260)");
        Patch("remote/competition_events_config.json", R"("IsFeatureEnabled": true)", R"("IsFeatureEnabled": false)");
    }

    static Ref<IMegaBoosterService> Service() { return Resolve<IMegaBoosterService>(); }
    static Ref<MegaBoosterStreakController> Streak() {
        return Service()->GetMegaBoosterStreakController(MegaBoosterType::Totem);
    }

    // Opens pieces until the totem reports itself open, so it does not depend on their number. The
    // flag is false because none of them should wait to be revealed; the information panels are
    // marked as seen for the same reason, to keep them out of the streak.
    void CompleteTheTotem() {
        const auto parts = Service()->GetMegaBoosterPartsController(MegaBoosterType::Totem);
        while (!parts->IsOpen())
            parts->OpenAndGetPartId(false);
        auto tutorial = Service()->GetMegaBoosterTutorialController(MegaBoosterType::Totem);
        tutorial->SetCollectingInfoPanelWasShown(true);
        tutorial->SetStreakInfoPanelWasShown(true);
    }

    void StartLevel(int number) {
        // With every tutorial marked as viewed, none can hold up the level or the win.
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        // The stored number is one behind the level played: `StartLevel(41)` sets 40.
        SetLevelNumber(number - 1);
        Await("the play button", [] { return CanPress("GoMahjongButton/Play"); }, 60);
        _driver->Wait(0.5);
        _driver->Tap("GoMahjongButton/Play");
        AwaitState("MahjongState");
        AwaitOpenCurtain();
        _driver->Wait(3);
    }

    // Returns right after the tap on "Continue", while the game is still on its way back; call
    // `ReturnToTheScreen` before anything that needs the main screen.
    void WinLevel(int number) {
        StartLevel(number);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); });
        _driver->Wait(3);
        _driver->Tap("Continue");
    }

    void ReturnToTheScreen() {
        // The condition acts as well as checks: each poll may tap away a reward panel or a "Claim"
        // button, then looks whether the play button is free.
        Await(
            "the main screen to unlock",
            [&] {
                // Comes first because the activation popup covers the screen: the play button
                // would stay locked and the wait would run out. The caller has to close the popup.
                if (IsShown("IMegaBoosterPopupView"))
                    return true;
                if (IsShown("IRewardPanelView"))
                    _driver->TapAt({540, 700});
                else if (CanPress("Claim"))
                    _driver->Tap("Claim");
                return !IsShown("IRewardPanelView") && CanPress("GoMahjongButton/Play");
            },
            90);
        _driver->Wait(1.5);
    }

    int Slots() { return static_cast<int>(Do("board").At("slots").AsInt()); }
};

TEST_F(Totems, TheThirdWinShowsTheActivationOnceAndTheNextLevelHasAnEighthSlot) {
    OpenMainScreen();
    CompleteTheTotem();
    // Wins levels 41, 42 and 43, which fills the configured streak of three and gives the "3/3"
    // below.
    for (int win = 1; win <= 3; ++win) {
        WinLevel(40 + win);
        ReturnToTheScreen();
    }
    Await("the activation", [] { return IsShown("IMegaBoosterPopupView"); }, 90);
    _driver->Wait(2);
    const std::string popup = Do("tree MegaBoosterPopup").Dump();
    EXPECT_THAT(popup, HasSubstr("3/3"));
    EXPECT_THAT(popup, HasSubstr("Charged!"));
    // The showing is recorded, which is what keeps the activation from being shown a second time.
    EXPECT_TRUE(Streak()->GetActivationShownStatus());
    TapAndWait("MegaBoosterPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("IMegaBoosterPopupView"); });
    AwaitUnlocked();
    EXPECT_THAT(Do("tree TotemButton").Dump(), HasSubstr("Active!"));

    StartLevel(45);
    EXPECT_EQ(Slots(), 8);
    EXPECT_TRUE(Streak()->CachedCanActive);
}

TEST_F(Totems, ARewardedPieceGrowsInAndThePopupClosesByItself) {
    OpenMainScreen();
    const auto parts = Service()->GetMegaBoosterPartsController(MegaBoosterType::Totem);
    // Seven pieces open silently and the eighth with true, so only the last one waits to be
    // revealed, and it completes the totem.
    for (int piece = 0; piece < 7; ++piece)
        parts->OpenAndGetPartId(false);
    parts->OpenAndGetPartId(true);
    const Task<> reveal = Resolve<MegaBoosterPopupRule>()->StartFlowAsPuzzleReward();
    AwaitView("IMegaBoosterPopupView");
    _driver->Wait(0.2);
    // There is no close button during the reveal, so the flow would hang if the popup did not
    // close by itself.
    EXPECT_FALSE(IsVisible("MegaBoosterPopup/Panel/Close"));
    Await("the popup to close itself", [&] { return reveal.IsDone(); }, 20);
    EXPECT_FALSE(parts->NeedIntroduceNewPart());
    EXPECT_FALSE(IsShown("IMegaBoosterPopupView"));

    // The piece has been introduced by now, so a second flow must end on its own without waiting
    // for the player.
    const Task<> again = Resolve<MegaBoosterPopupRule>()->StartFlowAsPuzzleReward();
    _driver->Wait(1);
    EXPECT_TRUE(again.IsDone()) << "Nothing is left to reveal.";
}

TEST_F(Totems, TheFirstRewardedPieceShowsTheCountItBringsFromTheStart) {
    OpenMainScreen();
    Service()->GetMegaBoosterPartsController(MegaBoosterType::Totem)->OpenAndGetPartId(true);
    const Task<> reveal = Resolve<MegaBoosterPopupRule>()->StartFlowAsPuzzleReward();
    std::vector<std::string> counts;
    // Samples the bar once per frame and keeps a text only when it differs from the last one. A
    // bar that began at "0/8" and then counted up would leave two entries and fail the check for
    // "1/8" alone.
    while (!reveal.IsDone() && counts.size() < 1000) {
        _driver->Wait(1.0 / 60);
        if (const auto bar = Scenes::FindFirst<MegaBoosterProgressBarView>();
            bar && (counts.empty() || counts.back() != bar->ShownText()))
            counts.push_back(bar->ShownText());
    }
    EXPECT_TRUE(reveal.IsDone());
    EXPECT_THAT(counts, testing::ElementsAre("1/8"));
}

TEST_F(Totems, BelowItsLevelTheButtonTellsWhereItUnlocks) {
    OpenMainScreen();
    const int unlock = Service()->GetUnlockAfterLevel();
    // With an unlock after level 20, for example, this sets 18, so the button is for level 19 and
    // the hint must name level 21.
    SetLevelNumber(unlock - 2);
    _driver->Wait(0.5);
    TapAndWait("TotemButton");
    // The tap on a locked button must give the hint and not open the popup.
    EXPECT_FALSE(IsShown("IMegaBoosterPopupView"));
    EXPECT_THAT(Do("tree").Dump(), HasSubstr(Format("Unlocks at level {0}", unlock + 1)))
        << "it opens once level " << unlock << " is won";
}

}
}
