#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "main_screen_scenario.h"
#include "puzzle/api/progress.h"

#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/events/solo_basic_event_rule.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/star_box/star_box_rule.h"
#include "game/screens/components/go_starter_pack_button/starter_pack_rule.h"
#include "game/screens/main/main_screen_hooks_listener_rule.h"

namespace Pelagrin::Game {
namespace {

using namespace Features;
using namespace ::Mahjong::API;
using testing::ElementsAre;

/// Notes which features have had their turn, and holds each one's popup open until the test closes it.
struct Turns final : Object {
    // The returned task stays pending until Close, which is what keeps the caller's turn occupied.
    // One source serves all features, so a test closes each popup before it expects the next.
    Task<> Open(std::string feature) {
        Opened.push_back(std::move(feature));
        Popup.Reset();
        return Popup.GetTask();
    }
    // Completes through a local copy: if the waiting queue resumes at once and the next feature
    // calls Open, that call resets Popup while this completion is still running.
    void Close() { CompletionSource<>(Popup).TrySet(); }

    // Close leaves this list alone, so its size counts the turns so far, including the current
    // one.
    std::vector<std::string> Opened;
    CompletionSource<> Popup;
};

struct DueSoloEvent final : Events::SoloBasicEventRule {
    bool CanGiveEventRewardOrShowPopup() override { return false; }
    Task<> TryShowSoloEvent(CancellationToken) override { return _turns->Open("solo event"); }
    Task<> TryAnimateResources(CancellationToken) override { return {}; }
    void UpdateProgressAfterSkip() override {}
    Inject<Turns> _turns;
};

struct DueDailyReward final : DailyRewards::DailyRewardRule {
    bool CanShowDailyReward() override { return true; }
    Task<> TryShowDailyReward() override { return _turns->Open("daily reward"); }
    Inject<Turns> _turns;
};

struct DueStarterPack final : Screens::Components::StarterPackRule {
    bool CanShowStarterPack() override { return false; }
    // The popup is not opened here but queued on the solo thread, so it has to wait for its turn.
    // The lambda captures a Ref to keep this rule alive until then.
    void MainScreenRefreshed() override {
        _gate->ScheduleSolo([self = Ref(this)](CancellationToken) { return self->_turns->Open("starter pack"); }, {});
    }
    Inject<Core::Solo::ISoloThread> _gate;
    Inject<Turns> _turns;
};

// Throws straight from the call, before there is a task to await. The features after it must still
// get their turns.
struct FailingStarBox final : StarBox::StarBoxRule {
    Task<> StartFlow(CancellationToken) override { return {}; }
    bool CanClaimReward() override { return false; }
    Task<> TryCompleteIteration() override { throw std::runtime_error("no box"); }
    Task<> UpdateProgressBar(CancellationToken, bool, bool) override { return {}; }
};

struct DueComebackReward final : ComebackRewards::ComebackRewardFactory {
    struct Controller final : ComebackRewards::ComebackRewardController {
        // The popup belongs to Setup, so a controller that is merely created leaves no entry in
        // Opened.
        Task<> Setup() override { return _turns->Open("comeback"); }
        Inject<Turns> _turns;
    };
    Ref<ComebackRewards::ComebackRewardController> Create() override { return New<Controller>(); }
};

class AutomaticPopups : public MainScreenScenario {
protected:
    /// Runs the queue with these features in place of the game's.
    template <class... DueFeatures>
    void ReturnFromALevelWith() {
        const Ref<Container> container = InnermostContainer()->CreateChild();
        container->Bind<Turns>();
        (container->Bind<DueFeatures>(), ...);
        _turns = container->Resolve<Turns>();
        // Kept in a member because the queue goes on running after this method returns.
        _rule = container->Instantiate<Screens::Main::MainScreenHooksListenerRule>();
        _rule->MainScreenShownAfterMahjong();
    }

    void StartLevelNumber(int number) {
        // Tutorials are marked as viewed before Play is tapped, so that none gets in the way of
        // the level.
        for (TutorialTypes tutorial : EnumValues<TutorialTypes>())
            Resolve<IMahjongProgress>()->MarkTutorialViewed(tutorial);
        SetLevelNumber(number);
        _driver->Tap("GoMahjongButton/Play");
        Await("the level", [] { return PuzzleResult() && !TilesOnField().empty(); });
        _driver->Wait(3);
    }

    /// Returns as the first rewards fly.
    void WinAndComeBack(int levelNumber) {
        StartLevelNumber(levelNumber);
        ASSERT_EQ(PlayLevel(*_driver), PlayResult::won);
        Await("the win screen", [] { return CanPress("WinScreen/Continue"); });
        _driver->Wait(3);
        _driver->Tap("WinScreen/Continue");
        // A win leads either straight to the main screen or first to the puzzle popup, which has
        // to be confirmed. Waiting for just one of them would hang on the other path.
        Await("the end of the level", [] { return IsShown("IMainScreenView") || IsShown("IPuzzleCollectPopupView"); });
        if (IsShown("IPuzzleCollectPopupView")) {
            _driver->Wait(2);
            _driver->Tap("Confirm");
        }
        AwaitView("IMainScreenView");
    }

    // Reads the stored progress, which can run ahead of the counter drawn in the status bar.
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }

    static void EndLevel(SessionResultType type) {
        // Replaces the whole list, so this result is the only session the rules can find.
        const auto result = Make<SessionResult>();
        result->ResultType = type;
        Resolve<MahjongModel>()->SessionResults = {result};
    }

    Ref<Turns> _turns;
    Ref<Screens::Main::MainScreenHooksListenerRule> _rule;
};

TEST_F(AutomaticPopups, OpenOneAtATimeOverALockedScreen) {
    OpenMainScreen();
    // 15 is high enough for the comeback reward; at 14 it holds back, as a later test shows.
    SetLevelNumber(15);
    ReturnFromALevelWith<DueComebackReward, FailingStarBox, DueStarterPack, DueDailyReward, DueSoloEvent>();

    for (size_t opened = 1; opened <= 4; ++opened) {
        Await("the next popup", [&] { return _turns->Opened.size() >= opened; });
        // Gives a second popup time to break in. On the second pass, for example, Opened must
        // still be 2 after the pause, not 3.
        _driver->Wait(0.5);
        EXPECT_EQ(_turns->Opened.size(), opened);
        EXPECT_FALSE(CanPress("GoMahjongButton/Play"));
        EXPECT_FALSE(CanPress("Bar/Settings"));
        _turns->Close();
    }

    // The expected order differs from the order of the template arguments, so it comes from the
    // queue and not from the binding.
    EXPECT_THAT(_turns->Opened, ElementsAre("solo event", "daily reward", "starter pack", "comeback"));
    AwaitUnlocked();
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(testing::HasSubstr("no box")));
}

TEST_F(AutomaticPopups, OnlyPlayAnswersWhileTheRewardsFly) {
    OpenMainScreen();
    const int before = Coins();
    WinAndComeBack(8);

    // The coins are already stored while the counter still shows the old sum; it catches up once
    // the screen unlocks.
    EXPECT_GT(Coins(), before);
    EXPECT_EQ(StatusBar()->CoinView()->GetCounter(), before);
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
    EXPECT_FALSE(CanPress("Bar/Settings"));
    // Winning number 8 makes 9 the next one, and the label reads one higher, hence 10.
    EXPECT_EQ(TextOf("Play/Label"), "Level 10");

    AwaitUnlocked();
    EXPECT_EQ(StatusBar()->CoinView()->GetCounter(), Coins());
}

TEST_F(AutomaticPopups, ATapOnPlaySkipsTheFlightAndTheCountersCatchUp) {
    OpenMainScreen();
    WinAndComeBack(8);
    TapAndWait("GoMahjongButton/Play");

    EXPECT_EQ(DescribeGame().State, "MahjongState");
    EXPECT_EQ(StatusBar()->CoinView()->GetCounter(), Coins());
    EXPECT_EQ(StatusBar()->EnergyView()->GetCounter(), Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy());
    EXPECT_FALSE(Resolve<Core::Solo::ISoloThread>()->IsBusy());
    EXPECT_FALSE(IsVisible("Bar/Settings"));
}

TEST_F(AutomaticPopups, APuzzlePieceCannotBeSkipped) {
    // Moves the third entry from 10 to 9, the number reached by winning 8, so this win brings a
    // piece. It must precede opening the main screen.
    Patch("remote/background_config.json", "[4, 7, 10,", "[4, 7, 9,");
    OpenMainScreen();
    WinAndComeBack(8);
    EXPECT_FALSE(CanPress("GoMahjongButton/Play"));
    AwaitUnlocked();
}

TEST_F(AutomaticPopups, LosingTheLastHeartOpensTheHealthStore) {
    OpenMainScreen();
    // Zero plus one leaves exactly one heart, so a single loss takes the last.
    Hearts()->MakeZero();
    Hearts()->AddHealth();
    StartLevelNumber(7);
    FillTheRow();
    // The offer to continue may return after being closed, so each one is declined until the retry
    // popup can appear.
    while (IsVisible("ContinuePopup/Panel"))
        TapAndWait("ContinuePopup/Close");
    AwaitVisible("RetryPopup/Panel");
    _driver->Wait(1);
    TapAndWait("RetryPopup/Close");

    AwaitView("IHealthStorePopupView");
    EXPECT_EQ(DescribeGame().State, "GameState");
    EXPECT_EQ(TextOf("Bar/Hearts/Count"), "0");
}

TEST_F(AutomaticPopups, TheComebackRewardWaitsForItsLevel) {
    OpenMainScreen();
    SetLevelNumber(14);
    ReturnFromALevelWith<DueComebackReward>();
    AwaitUnlocked();
    EXPECT_THAT(_turns->Opened, testing::IsEmpty());
}

TEST_F(AutomaticPopups, OnlyALevelThatCostTheLastHeartOpensTheHealthStore) {
    using enum SessionResultType;
    OpenMainScreen();
    // The last two rows each alter one condition of the first: another result with no hearts, then
    // the same result with a heart left.
    for (auto [result, hearts, opens] :
         {std::tuple{Failed, 0, true}, {Exit, 0, true}, {Canceled, 0, false}, {Failed, 1, false}}) {
        SCOPED_TRACE(ToString(result));
        Hearts()->MakeZero();
        Hearts()->Health().SetHealthCount(hearts);
        EndLevel(result);
        ReturnFromALevelWith<>();
        // A fixed pause, since half the rows expect nothing to open and so offer nothing to wait
        // for.
        _driver->Wait(0.8);
        ASSERT_EQ(IsShown("IHealthStorePopupView"), opens);
        if (opens)
            TapAndWait("Close");
        EXPECT_FALSE(Resolve<Core::Solo::ISoloThread>()->IsBusy());
    }
}

TEST_F(AutomaticPopups, PopupsThatComeByThemselvesWaitForTheOneOpenAndComeOneAtATime) {
    // With 0 the level no longer holds the calendar back. The patch comes before the boot so that
    // the game starts with it.
    Patch("remote/ftue_config.json", R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 0)");
    BootToGameState();
    SetLevelNumber(40);
    Do("restart");
    AwaitState("GameState");
    const auto popupsShown = [] {
        return std::ranges::count_if(DescribeGame().Views,
                                     [](const std::string& view) { return view.ends_with("PopupView"); });
    };
    const auto closeTheTopOne = [this] {
        // Of the tappable Close buttons, the last in the tree is taken as the topmost; with none
        // found, nothing is tapped.
        const Json tree = Do("tree Close");
        std::string top;
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("tappable").AsBool() && node.At("path").AsString().ends_with("/Close"))
                top = node.At("path").AsString();
        if (!top.empty())
            Do("tap " + top);
    };
    // What the visit brings first.
    for (double quiet = 0; quiet < 3; quiet = popupsShown() ? 0 : quiet + 0.5) {
        // Six checks in a row without a popup, 0.5 apart, bring quiet to 3 and end the loop; any
        // popup sets it back to 0.
        closeTheTopOne();
        _driver->Wait(0.5);
    }

    // A popup of the gate is up when, days later, a new day of the calendar and new solo events begin together.
    const auto turns = Make<Turns>();
    // Holds the solo thread without showing a view, so the count of popups below must be exactly
    // 0.
    Resolve<Core::Solo::ISoloThread>()->ScheduleSolo([turns](CancellationToken) { return turns->Open("held"); }, {});
    // 259200 seconds are three days.
    Do("clock 259200");
    _driver->Wait(3);
    EXPECT_EQ(popupsShown(), 0) << "they wait for the one open: " << Do("state").Dump();
    turns->Close();

    int opened = 0;
    bool calendar = false;
    for (double waited = 0, shownFor = 0; waited < 40; waited += 0.1) {
        _driver->Wait(0.1);
        ASSERT_LE(popupsShown(), 1) << "a popup opened over another";
        shownFor = popupsShown() ? shownFor + 0.1 : 0;
        // A popup is left up for about a second before it is closed, so that another opening over
        // it would be caught by the check above. Resetting shownFor keeps one popup from being
        // counted again on the next step.
        if (shownFor >= 1) {
            ++opened;
            calendar = calendar || IsShown("IDailyRewardPopupView");
            closeTheTopOne();
            shownFor = 0;
        }
    }
    EXPECT_TRUE(calendar);
    EXPECT_GE(opened, 2) << "the calendar and the new occurrence's announcement, one after the other";
}
}
}
