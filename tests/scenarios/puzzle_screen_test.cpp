/*
 * Plays levels with the real popups and checks the panels, the popups, the win screen and the
 * layout at several screen sizes. Host answers for the game around the puzzle: tests set and read
 * its public fields, and its two completion sources hold a shop or an advertisement open until a
 * test finishes it. The PuzzleScreen constructor binds it into the game's container before a level
 * starts. Begin starts a level and returns without waiting for it, while Play also waits for a
 * turn and for the movements to end.
 */
#include "core/services/ads_service.h"
#include "core/services/settings_progress.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/result_calculation.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/game/slots.h"
#include "puzzle/mock/mock_requests.h"
#include "puzzle/mock/mock_services.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/hud/bubble_ads_button.h"
#include "puzzle/ui/hud/mechanic_counter.h"
#include "puzzle/ui/timers/timer_view.h"
#include "puzzle/ui/ui_manager.h"
#include "scenarios/puzzle_scenario.h"

namespace Mahjong::UI {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Plays the game's part: the purse, the shops, the advertisements, the booster stock and the live events.
class Host : public APIHookBase,
             public IMahjongBuyRequest,
             public IOpenShopRequest,
             public IMahjongBuyBoosterRequest,
             public IAdsService,
             public IBoosterProgress,
             public ICompetitionEventScoreService,
             public IRewardCalculator {
public:
    int Coins = 0;
    // One stock for all the booster types: the methods below ignore the type they are given.
    int Boosters = 2;
    int CupScore = 0;
    int AdsShown = 0;
    int BonusesPaid = 0;
    int StoreVisits = 0;
    // Shared by OpenShop and ShowStore. Both stay open until a test completes it.
    CompletionSource<> Shop;
    CompletionSource<bool> Ad;

    // Only the three requests go into the session's register. The services are bound with the host
    // itself in the PuzzleScreen constructor.
    void RegisterDependency(IMahjongRegister& dependency) override {
        dependency.Register<IMahjongBuyRequest>(this);
        dependency.Register<IOpenShopRequest>(this);
        dependency.Register<IMahjongBuyBoosterRequest>(this);
    }
    Task<> OnRewardAdShowed(Ref<SessionResult>, CancellationToken) override {
        ++BonusesPaid;
        return {};
    }
    // These are the amounts that the win screen has to count up to: "1,200" coins and "10" energy.
    void CalculateResult(const ResultCalculation& model) override {
        model.SetEntity("money", 1200);
        model.SetEntity("energy", 10);
    }

    Task<bool> TryBuy(int cost, std::string) override {
        // A price above the purse takes nothing and answers false. With 2000 coins a price of 900
        // leaves 1100.
        const bool affordable = Coins >= cost;
        Coins -= affordable ? cost : 0;
        return FromResult(affordable);
    }
    Task<> OpenShop(CancellationToken) override { return Shop.GetTask(); }
    Task<> ShowStore(BoosterType, CancellationToken, Callback<>) override {
        ++StoreVisits;
        return Shop.GetTask();
    }
    bool ShopIsOpen() const override { return false; }

    bool IsRewardedAvailable(const std::string&) const override { return true; }
    Task<bool> ShowRewarded(std::string) override {
        ++AdsShown;
        // Each advertisement gets a fresh source, so that the answer to the last one does not
        // finish the next. A test must therefore set its answer after the tap that shows the
        // advertisement.
        Ad.Reset();
        return Ad.GetTask();
    }
    Task<bool> ShowInterstitial(std::string) override { return FromResult(true); }
    Task<> AwaitUntilRewardLoaded(std::string, CancellationToken) override { return {}; }

    bool RemoveBoosterCount(BoosterType, int count, const std::string&) override {
        Boosters -= count;
        // The new count is in place before the event goes out, so that listeners who ask for the
        // stock read the lowered number.
        OnBoosterCountChanged.Invoke();
        return true;
    }
    // The three ways to add or set boosters do nothing, so within a test the stock changes only by
    // spending or by writing the field.
    void AddBoosterCount(BoosterType, int, const std::string&) override {}
    void SetBoosterCount(BoosterType, int, const std::string&) override {}
    void AddTutorialBoosters(BoosterType, int, const std::string&) override {}
    BoosterStock GetBoostersCount(BoosterType) const override { return {Boosters}; }

    int GetScore(const SessionResult&) override { return 0; }
    int Score(Pelagrin::Core::Data::EventId, const SessionResult&) override { return CupScore; }
    Pelagrin::Core::Data::EventId StoredKind() const override { return Pelagrin::Core::Data::EventId::DiamondCup; }
    std::string InfoBlockOf(Pelagrin::Core::Data::EventId) const override { return "event_diamond_cup"; }
};

/// The first continue costs 900, and each further one 100 more.
class RisingPrices : public Mock::MockMahjongConfigService {
    int GetLossPrice(int lossCount) const override { return 900 + 100 * lossCount; }
};

class PuzzleScreen : public PuzzleScenario {
protected:
    // Nine types with three tiles each, enough to fill the row with seven different letters and no
    // match.
    static constexpr const char* Plenty = "AAABBBCCCDDDEEEFFFGGGHHHIII";

    PuzzleScreen() {
        // The base constructor has already launched the program, so its container exists here. The
        // old bindings of these services go first, as the host takes their place.
        const Ref<Container> game = Pelagrin::Game::InnermostContainer();
        game->Unbind<IAdsService>();
        game->Unbind<IBoosterProgress>();
        game->Unbind<ICompetitionEventScoreService>();
        game->BindInstance(_host);
    }

    /// Starts the tiles as that level of the main sequence, with the real popups.
    void Begin(int number, const std::string& letters = Plenty, const Rules& rules = {}) {
        // The number is the one the player sees, while the preference counts from zero: Begin(1)
        // stores 0.
        Preferences::SetInt("mock_level_number", number - 1);
        StartLevel(*_driver, "L5", Document(letters, rules));
    }
    void Play(int number, const std::string& letters = Plenty) {
        Begin(number, letters);
        AwaitRest();
    }
    void AwaitRest() {
        AwaitTurn();
        // An open turn does not mean that the panels have stopped, so a second more is left for
        // them.
        _driver->Wait(1);
    }
    static std::string Document(const std::string& letters, const Rules& rules) {
        const auto level = Make<MahjongLevel>();
        level->GameMode = rules.Mode;
        level->LevelOptions = rules.Options;
        level->Stages.push_back(StageOf(letters));
        return ToJsonText(level);
    }

    void AwaitPopup(const std::string& name) {
        AwaitVisible(name + "/Panel");
        // The panel is visible from the start of its opening, so this leaves the popup time to
        // settle before a test taps it.
        _driver->Wait(0.5);
    }
    void DoubleTap(std::string_view path) {
        // The point is found once, before the first tap. The second tap thus lands on the same
        // spot even if the first has hidden or moved the button, which shows whether an action can
        // run twice.
        const Vec2 point = Pelagrin::TapPointOf(*FindVisible(path));
        _driver->TapAt(point);
        _driver->TapAt(point);
    }
    static Ref<IUIManager> Manager() { return InSession<IUIManager>(); }
    static Handle<Node> Part(ViewRootType root, std::string_view path) {
        // Looks through the views of one root and takes the first that has the path, whether the
        // node is visible or not. The result is null when no view has it.
        for (const Handle<IUIView>& view : Manager()->GetHandler(root)->Views()) {
            if (const Handle<Node> part = view->Root().Find(path))
                return part;
        }
        return nullptr;
    }
    static std::vector<float> SettingHeights() {
        std::vector<float> heights;
        // Goes through Part because the heights are also wanted while the switches are folded
        // away. They are rounded so that they can be compared exactly: folded, all four are at 64,
        // and unfolded they stand 131 apart from -84 down.
        for (const char* name : {"Vibration", "Sounds", "Music", "Exit"})
            heights.push_back(std::round(Part(ViewRootType::GameRoot, name)->LocalPosition().y));
        return heights;
    }

    Ref<Host> _host = Make<Host>();
};

TEST_F(PuzzleScreen, PanelsSlideInAndTheFirstLevelHasNoGear) {
    Begin(1);
    // Begin does not wait, so this looks at the screen before the title has come in.
    EXPECT_FALSE(IsVisible("LevelTitle"));
    _driver->Wait(2);
    EXPECT_EQ(TextOf("LevelTitle"), "Level 1");
    EXPECT_TRUE(IsVisible("BoosterPanel/Glove"));

    // Input is switched on by hand, so that a disabled screen cannot be the reason why the tap
    // below has no effect.
    Manager()->SetInteractable(true);
    EXPECT_FALSE(IsVisible("Gear"));
    _driver->TapAt({988, 86});
    _driver->Wait(1);
    EXPECT_THAT(SettingHeights(), testing::Each(64));
}

TEST_F(PuzzleScreen, EveryViewLeavesItsPanelHoweverItEnds) {
    Play(20);
    const Handle<IUIHandler> root = Manager()->GetHandler(ViewRootType::WorldUI);
    const auto first = Manager()->Create<IAddTimeView>();
    const auto second = Manager()->Create<IAddTimeView>();
    const auto third = Manager()->Create<IAddTimeView>();
    EXPECT_EQ(Manager()->Get<IAddTimeView>(), first);

    first->Dispose();
    // Get knew only the first view. The second does not move up into its place, although it still
    // stands in the root until its own Dispose.
    EXPECT_FALSE(Manager()->Get<IAddTimeView>());
    second->Dispose();
    EXPECT_THAT(root->Views(), ElementsAre(third));
    // Here the node is destroyed without Dispose, and the root's list must drop the view all the
    // same.
    third->Root().DestroyNow();
    EXPECT_THAT(root->Views(), IsEmpty());

    // A type that has no view to create gives null and one error. TakeErrors fetches that error so
    // that its text can be checked.
    EXPECT_FALSE(Manager()->Create<IMechanicCounter>());
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("Can't find view of type")));
}

TEST_F(PuzzleScreen, TheGearFoldsItsSwitchesOutAndANewFoldStopsTheOld) {
    Play(20);
    Do("tap Gear");
    _driver->Wait(1);
    EXPECT_THAT(SettingHeights(), ElementsAre(-84, -215, -346, -477));

    const auto audio = Resolve<Core::Services::IAudioProgress>();
    const bool hadMusic = audio->MusicState();
    Do("tap SettingsColumn/Music");
    EXPECT_NE(audio->MusicState(), hadMusic);

    // The column is still open, so this tap is meant to fold it and go no further.
    _driver->TapAt(Pelagrin::TapPointOf(*TilesOnField().front()));
    _driver->Wait(1);
    EXPECT_THAT(SettingHeights(), testing::Each(64));
    EXPECT_EQ(Row(), "") << "The tap that closes the column must not take a tile.";

    // The second tap comes while the switches are still moving out. If the first movement went on
    // beside the folding, the heights would not all return to 64.
    DoubleTap("Gear");
    _driver->Wait(1);
    EXPECT_THAT(SettingHeights(), testing::Each(64));
    EXPECT_FALSE(IsVisible("SettingsColumn/Exit"));
}

TEST_F(PuzzleScreen, ABoosterIsLockedThenFreeThenCountedThenSold) {
    Play(6);
    // On level 6 the shuffle is still locked: the tap only plays the refusal sound and spends
    // nothing.
    Do("tap BoosterPanel/Shuffle");
    _driver->Wait(0.2);
    EXPECT_EQ(Audio::TimesPlayed("popup_negative_open"), 1);
    EXPECT_EQ(PuzzleResult()->BoostersResult.ShuffleSpent, 0);

    Play(7);
    EXPECT_FALSE(IsVisible("Shuffle/Free"));
    // The task is kept rather than awaited in place, because the driver has to run frames for the
    // lock to open.
    const Task<> unlock =
        Manager()->Get<IBoosterPanelView>()->FindButton(BoosterType::Shuffle)->UnlockBooster(0.5f, {});
    Await("the lock to open", [&] { return unlock.IsDone(); });
    EXPECT_EQ(TextOf("Shuffle/Free"), "Free");
    Do("tap BoosterPanel/Shuffle");
    AwaitTurn();
    // The free use is counted in the session's result, while the stock keeps its 2.
    EXPECT_EQ(PuzzleResult()->BoostersResult.ShuffleSpent, 1);
    EXPECT_EQ(_host->Boosters, 2);

    Play(8);
    // Two quick taps may spend only one booster, so the stock goes from 2 to 1. The single tap
    // further down brings it to 0, and the plus takes the counter's place.
    DoubleTap("BoosterPanel/Shuffle");
    AwaitRest();
    EXPECT_EQ(TextOf("Shuffle/Counter"), "1");
    Do("tap BoosterPanel/Glove");
    EXPECT_EQ(_host->Boosters, 1) << "With an empty row the glove has nothing to do.";
    Do("tap BoosterPanel/Shuffle");
    AwaitRest();
    EXPECT_TRUE(IsVisible("Shuffle/Plus"));
    // With the stock at zero a tap leads to the store. The store stays open, as nothing completes
    // Shop, and the second tap must not open it again.
    DoubleTap("BoosterPanel/Shuffle");
    EXPECT_EQ(_host->StoreVisits, 1);
    EXPECT_EQ(_host->Boosters, 0);
}

TEST_F(PuzzleScreen, TheLastFreeSlotIsWarnedOfAndAnAdvertisementAddsAnother) {
    Play(11);
    const Handle<Node> button = FindVisible("ExtraSlot/Body");
    // Runs the level for up to a second and stops as soon as the button leans by more than one
    // degree. A false result therefore means that it kept still for the whole second.
    const auto shakes = [&] { return _driver->WaitUntil([&] { return std::abs(button->LocalAngle()) > 1; }, 1); };
    Take("AABBC");
    EXPECT_FALSE(shakes());
    EXPECT_FALSE(IsVisible("LowSpace/Body"));
    // The sixth tile leaves one of the seven slots free, which sets off the shaking and the
    // warning.
    Take("D");
    EXPECT_TRUE(shakes());
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("LowSpace/Body"));
    // The third A completes a match, so the row drops to BBCD and the warning goes.
    Take("A");
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("LowSpace/Body"));
    // The row holds six tiles again, yet the button does not shake a second time.
    Take("EF");
    EXPECT_FALSE(shakes());

    // The double tap shows one advertisement. Its refusal leaves the offer standing, so the next
    // tap brings the count to 2, and only the answer true raises the slots from 7 to 8.
    DoubleTap("ExtraSlot");
    _host->Ad.TrySet(false);
    Do("tap ExtraSlot");
    EXPECT_EQ(_host->AdsShown, 2);
    _host->Ad.TrySet(true);
    AwaitVisible("ExtraSlotPopup/Icon");
    _driver->Wait(3);
    EXPECT_EQ(InSession<ISlotsHandler>()->Count(), 8);
    EXPECT_FALSE(IsVisible("BoosterPanel/ExtraSlot"));
    EXPECT_FALSE(IsVisible("ExtraSlotPopup/Skip"));
}

// The warning points at the tray from under the panels. One that comes up over the tray takes it away, and it comes
// back when the player returns to a tray that is still nearly full.
TEST_F(PuzzleScreen, TheFullTrayWarningGoesWhileAPanelStandsOverTheTray) {
    Screen::SetSize({540, 960});
    Play(11);
    Take("ABCDEF");
    AwaitVisible("LowSpace/Body");
    Do("tap Gear");
    _driver->Wait(1);
    Do("tap SettingsColumn/Exit");
    AwaitPopup("ExitPopup");
    EXPECT_FALSE(IsVisible("LowSpace/Body")) << "under the question whether to leave";
    Do("tap ExitPopup/Close");
    Await("the question to go", [] { return !IsVisible("ExitPopup/Dimmer"); });
    AwaitVisible("LowSpace/Body");
    // The settings column stayed open under the popup. It is folded first, because a tap on the
    // field with the column open would close it instead of taking the tile.
    Do("tap Gear");
    AwaitRest();

    // The seventh different letter fills the row without a match, which brings up the offer to
    // play on.
    Take("G");
    AwaitPopup("ContinuePopup");
    EXPECT_FALSE(IsVisible("LowSpace/Body")) << "under \"Play on?\"";
    // A close may lead to another page of the same popup instead of ending it, so the button is
    // tapped until the panel is gone.
    while (IsVisible("ContinuePopup/Panel")) {
        Do("tap ContinuePopup/Close");
        _driver->Wait(0.5);
    }
    AwaitPopup("RetryPopup");
    EXPECT_FALSE(IsVisible("LowSpace/Body")) << "under \"Level failed\"";
    Screen::SetSize({1080, 1920});
}

TEST_F(PuzzleScreen, TheMegaBoostersSlotReplacesTheOfferAndCanBeSkipped) {
    // With the tutorials marked as seen, none of them can step in between the start and the slot's
    // popup.
    for (const TutorialTypes type : EnumValues<TutorialTypes>())
        Resolve<IMahjongProgress>()->MarkTutorialViewed(type);
    // Set before the level starts, as the extra slot is handed out during the opening.
    Resolve<Mock::MockMahjongMegaBoosterRequest>()->Currant = MegaBoosterType::Totem;
    Preferences::SetInt("mock_level_number", 19);
    Resolve<Mock::StandalonePuzzle>()->PlayLevel(Resolve<IMahjongLevelProvider>()->GetLevel());
    AwaitVisible("ExtraSlotPopup/Totem");
    Do("tap ExtraSlotPopup/Skip");
    _driver->Wait(0.4);
    // The skip cuts the show short but not the gift: the eighth slot is there at once.
    EXPECT_EQ(InSession<ISlotsHandler>()->Count(), 8);
    AwaitRest();
    EXPECT_FALSE(IsVisible("BoosterPanel/ExtraSlot"));
}

TEST_F(PuzzleScreen, TheGameFindsTheBoosterButtonsOfTheRunningSession) {
    // The second round would fail if the provider still held the button of the first session.
    for (int session = 0; session < 2; ++session) {
        Play(20);
        EXPECT_EQ(Resolve<IMahjongUIProvider>()->GetBoosterPoint(BoosterType::Bomb), FindVisible("BoosterPanel/Bomb"));
    }
    const Handle<Node> icon = FindVisible("Bomb/Icon");
    // The second pulse begins while the first is still running. The icon must grow again and
    // afterwards settle at exactly 1, so the pulses may not add up.
    for (int arrival = 0; arrival < 2; ++arrival) {
        Resolve<IMahjongUIProvider>()->PlayBoosterScale(BoosterType::Bomb, {});
        _driver->Wait(0.1);
        EXPECT_GT(icon->LocalScale().x, 1.05f);
    }
    _driver->Wait(1);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1);
}

TEST_F(PuzzleScreen, AFullRowIsAnnouncedAndThePopupWaitsOutTheShop) {
    // The prices are replaced before Play, so that the session starts with them.
    Pelagrin::Game::InnermostContainer()->Unbind<IMahjongConfigService>();
    Pelagrin::Game::InnermostContainer()->Bind<RisingPrices>();
    Play(20);
    Take("ABCDEFG");
    AwaitVisible("OutOfSpace/Band");
    _driver->Wait(1.4);
    EXPECT_EQ(TextOf("OutOfSpace/Message"), "Out of space!");
    // The announcement has the screen to itself at first, and the popup follows only after it.
    EXPECT_FALSE(IsVisible("ContinuePopup/Panel"));
    AwaitPopup("ContinuePopup");

    // The purse is empty, so the purchase is refused, the shortfall shows and the shop opens. The
    // popup stays away until Shop is completed, by which time the coins are there.
    Do("tap Buy");
    EXPECT_TRUE(IsVisible("Buy/Shortfall"));
    _driver->Wait(1.2);
    EXPECT_FALSE(IsVisible("ContinuePopup/Panel"));
    _host->Coins = 2000;
    _host->Shop.TrySet();
    AwaitPopup("ContinuePopup");
    DoubleTap("Buy");
    AwaitTurn();
    // Only one of the two taps pays: 2000 less 900. The continue lifts the last three tiles, E, F
    // and G, from the row.
    EXPECT_EQ(_host->Coins, 1100);
    EXPECT_EQ(Row(), "ABCD");

    // Three more tiles on top of ABCD fill the seven slots again. One loss now lies behind, so the
    // price is 900 + 100 * 1.
    Take("HIE");
    AwaitPopup("ContinuePopup");
    EXPECT_EQ(TextOf("Buy/Price"), "1000");
}

TEST_F(PuzzleScreen, ThePopupShowsTheTilesThatAContinueLifts) {
    // Enough coins for the price, so that the purchase goes through without the shop.
    _host->Coins = 5000;
    Play(20);
    Take("GFEDCBA");
    AwaitPopup("ContinuePopup");
    std::vector<std::string> lifted;
    // Read before the purchase, while C, B and A are still the last three in the row. The sprite
    // names are compared in order, so the popup must show them in the row's order too.
    for (const Game::ChipInfo& tile : InSession<Game::IChipCollector>()->GetLastInHand(3))
        lifted.push_back(tile.Chip->Get<Chip::ChipRenderer>()->FaceSpriteRenderer().Sprite.Name());
    std::vector<std::string> shown;
    for (const char* tile : {"ReturnChips/First/Face", "ReturnChips/Second/Face", "ReturnChips/Third/Face"})
        shown.push_back(Part(ViewRootType::Popups, tile)->GetComponent<Image>()->Sprite.Name());
    EXPECT_EQ(shown, lifted);

    DoubleTap("Buy");
    AwaitTurn();
    EXPECT_EQ(Row(), "GFED");
}

TEST_F(PuzzleScreen, GivingUpWalksThroughTheStakesToTheRetryPopup) {
    _host->CupScore = 12;
    Play(20);
    // Set only once the level runs. A Totem that is there at the start brings an eighth slot, and
    // then seven tiles would not fill the row.
    Resolve<Mock::MockMahjongMegaBoosterRequest>()->Currant = MegaBoosterType::Totem;
    Take("ABCDEFG");
    AwaitPopup("ContinuePopup");
    // Each close moves on to the next thing at stake: the three tiles, then the diamonds of the
    // cup, then the extra slot. Only after the third does the popup give way.
    for (const char* stake : {"Move three tiles.*", ".*You will lose\n.*Diamonds: [0-9]+", ".*extra slot!"}) {
        EXPECT_THAT(TextOf("ContinuePopup/Description"), testing::MatchesRegex(stake));
        Do("tap ContinuePopup/Close");
        _driver->Wait(0.5);
    }
    AwaitPopup("RetryPopup");
    EXPECT_FALSE(Part(ViewRootType::Popups, "Grade")->GetComponent<Text>()->IsEnabled());
    // The result is held from before the tap, because after a retry PuzzleResult may already speak
    // of another session.
    const Ref<SessionResult> result = PuzzleResult();
    DoubleTap("Retry");
    Await("the retry", [&] { return result->ExitType == MahjongExitType::Retry; });
}

TEST_F(PuzzleScreen, ARetryPopupDoesNotOutliveItsSession) {
    Play(20);
    Take("ABCDEFG");
    AwaitPopup("ContinuePopup");
    while (IsVisible("ContinuePopup/Panel")) {
        Do("tap ContinuePopup/Close");
        _driver->Wait(0.5);
    }
    AwaitPopup("RetryPopup");
    // The new session starts while the old popup is still open and unanswered.
    Play(20);
    EXPECT_FALSE(IsVisible("RetryPopup/Panel"));
}

TEST_F(PuzzleScreen, TheExitPopupShowsTheHeartAndLetsThePlayerStayOrLeave) {
    Play(20);
    const Ref<SessionResult> result = PuzzleResult();
    Do("tap Gear");
    _driver->Wait(1);
    DoubleTap("SettingsColumn/Exit");
    AwaitPopup("ExitPopup");
    EXPECT_EQ(FindAllVisible("ExitPopup/Hearts/Icon").size(), 1u);
    DoubleTap("ExitPopup/Close");
    _driver->Wait(1);
    // Closing the popup, even with two taps, leaves the session running without a result.
    EXPECT_EQ(result->ResultType, SessionResultType::None);

    // The gear is not tapped again: the column is still open under the closed popup, and a tap
    // would fold it.
    Do("tap SettingsColumn/Exit");
    AwaitPopup("ExitPopup");
    DoubleTap("Leave");
    Await("the exit", [&] { return result->ResultType == SessionResultType::Exit; });
}

TEST_F(PuzzleScreen, TheExitPopupGoesWhenABombWinsTheLevelBehindIt) {
    Play(20, "AAABBB");
    // The bomb goes off first, and its win needs time to arrive. Meanwhile the exit popup is
    // opened, so that the win finds it on the screen.
    ASSERT_TRUE(Use(BoosterType::Bomb));
    Do("tap Gear");
    _driver->Wait(0.7);
    Do("tap SettingsColumn/Exit");
    AwaitVisible("ExitPopup/Leave");
    AwaitVisible("WinScreen/Continue");
    EXPECT_FALSE(IsVisible("ExitPopup/Leave"));
}

TEST_F(PuzzleScreen, TheWinScreenCountsUpFillsItsBarAndPaysItsBonusOnce) {
    Play(10, "AAA");
    const Ref<SessionResult> result = PuzzleResult();
    Take("AAA");
    AwaitVisible("WinScreen/Bar");
    EXPECT_EQ(TextOf("WinScreen/Bar"), "1/3");
    // Tapped while the screen is still opening. The check of the exit type near the end shows that
    // this tap did not leave the level.
    _driver->TapAt({540, 1680});

    AwaitVisible("Coins/Amount");
    EXPECT_EQ(TextOf("Coins/Amount"), "0");
    // Waits for the first change, so that the short time after it is measured from the start of
    // the counting and not from the appearance of the zero.
    Await("the counting", [] { return TextOf("Coins/Amount") != "0"; });
    _driver->Wait(0.35);
    EXPECT_EQ(TextOf("Coins/Amount"), "1,200");
    EXPECT_EQ(TextOf("Energy/Amount"), "10");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("WinScreen/Bar"), "2/3");
    EXPECT_NEAR(FindVisible("Bar/Fill")->GetComponent<Image>()->FillAmount, 2 / 3.f, 0.01);

    // Two taps show one advertisement. Its bonus of 150 lifts the 1,200 to 1,350, is entered under
    // its own name in the result and is paid once, after which the button goes.
    DoubleTap("Bonus");
    EXPECT_EQ(_host->AdsShown, 1);
    _host->Ad.TrySet(true);
    _driver->Wait(3);
    EXPECT_EQ(TextOf("Coins/Amount"), "1,350");
    EXPECT_EQ(result->GetEntity("money_ads"), 150);
    EXPECT_EQ(_host->BonusesPaid, 1);
    EXPECT_FALSE(IsVisible("Bonus"));

    EXPECT_EQ(result->ExitType, MahjongExitType::None) << "The tap during the opening is ignored.";
    // The button also answers well below its picture.
    _driver->TapAt({540, 1880});
    Await("the exit", [&] { return result->ExitType == MahjongExitType::Exit; });
}

TEST_F(PuzzleScreen, TheWinScreenTakesTheWholeHudOffTheScreenAtEveryShape) {
    for (const Vec2& size :
         {Vec2(540, 960), Vec2(540, 1260), Vec2(720, 1280), Vec2(768, 1024), Vec2(540, 1200), Vec2(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        Play(10, "AAA");
        // Makes sure that the panels were on the screen at this size. Without it the check at the
        // end would also pass if they had never come.
        ASSERT_TRUE(IsVisible("BoosterPanel/Glove"));
        Take("AAA");
        AwaitVisible("WinScreen/Bar");
        _driver->Wait(1.5);
        // The boosters stand higher on a tall screen, so a slide of a fixed length must clear the tallest.
        for (const VisibleNode& node : VisibleNodes())
            EXPECT_THAT(node.Path, testing::Not(HasSubstr("/Safe/"))) << "still on the screen at " << node.Bounds.Y;
    }
}

TEST_F(PuzzleScreen, TheTrayStandsAsHighAboveTheBottomAtEveryShape) {
    std::vector<float> shares;
    // The order matters: the first three sizes set the band, and the loop from index 3 on measures
    // the tall ones against it.
    const std::vector<Vec2> sizes{Vec2(540, 960),  Vec2(720, 1280), Vec2(768, 1024),
                                  Vec2(540, 1260), Vec2(540, 1200), Vec2(1080, 2400)};
    for (const Vec2& size : sizes) {
        Screen::SetSize(size);
        Play(10, "AAA");
        _driver->Wait(1.5);
        // The foot of the tray, as a share of the screen's height above its bottom.
        const Vec3 slot = InSession<Game::ISlotsHandler>()->Points()[0]->Position();
        const Handle<Camera> camera = InSession<Field::IMahjongRoot>()->Camera();
        // The viewport runs from 0 to 1 whatever the pixels, so the shares of different screens
        // can be compared directly.
        shares.push_back(camera->WorldToViewport(slot - Vec3(0, 1.1f, 0)).y);
    }
    const auto [lowest, highest] = std::ranges::minmax(std::span(shares).first(3));
    EXPECT_LT(highest - lowest, 0.01f) << "the three usual shapes differ";
    // The tall phones keep it within the usual shapes' band.
    for (size_t tall = 3; tall < sizes.size(); ++tall) {
        EXPECT_GE(shares[tall], lowest - 0.005f) << "at " << sizes[tall].x << "x" << sizes[tall].y;
        EXPECT_LE(shares[tall], highest + 0.005f) << "at " << sizes[tall].x << "x" << sizes[tall].y;
    }
}

TEST_F(PuzzleScreen, AClockLevelAnnouncesItsTimeAndClocksPulseTheCountdown) {
    Rules rules{.Mode = GameModeType::Timer};
    // The 90 seconds read "01:30" in the announcement and "1:30" in the countdown, which has no
    // leading zero.
    rules.Options.LevelTimeBySeconds = 90;
    rules.Options.BonusTimeByTriplet = 10;
    Begin(31, "@@@AAABBB", rules);
    AwaitVisible("TimerStart/Prompt");
    EXPECT_THAT(TextOf("TimerStart/Description"), HasSubstr("01:30"));
    DoubleTap("TimerStart/Continue");
    AwaitTurn();
    EXPECT_EQ(TextOf("Countdown/Label"), "1:30");
    _driver->Wait(0.5);
    EXPECT_EQ(FindAllVisible("Countdown/Clock").size(), 1u);

    Take("@@@");
    AwaitVisible("AddTime/Clock");
    Await("the pulse", [] { return FindVisible("Countdown/Label")->LocalScale().x > 1.1f; }, 2);
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("AddTime/Clock"));
    // The triplet adds 10 seconds to what is left of the 90. While no more than ten seconds have
    // gone by, that lies between 1:30 and 1:39.
    EXPECT_THAT(TextOf("Countdown/Label"), testing::StartsWith("1:3"));
}

TEST_F(PuzzleScreen, ACreatureCounterStepsTowardsItsAmount) {
    Play(20);
    const auto counter = Manager()->Create<IFrogsCounter>();
    const auto stepsTo = [&](int amount) {
        // Keeps each text once, in the order of its first showing. The label is read before a
        // frame runs, so the list starts with the old amount: from 3 to 1 it is "3", "2", "1".
        OrderedSet<std::string> shown;
        counter->SetAmount(amount);
        for (int frame = 0; frame < 60; ++frame) {
            shown.Add(TextOf("MechanicCounter/Label"));
            _driver->RunFrames(1);
        }
        return shown.Items();
    };
    EXPECT_THAT(stepsTo(3), ElementsAre("0", "1", "2", "3"));
    EXPECT_THAT(stepsTo(1), ElementsAre("3", "2", "1"));
    EXPECT_FLOAT_EQ(FindVisible("MechanicCounter/Label")->LocalScale().x, 1);
}

TEST_F(PuzzleScreen, TheAdvertisementBubbleFloatsOverTheTrayUntilItExpires) {
    Play(20);
    const Vec2 trayCorner = InSession<ISlotsView>()->GetSlotsUpLeftBound();
    const auto bubble = Manager()->Create<IBubbleAdsButtonView>();
    // The bubble expires six seconds from here. The waits of two and four seconds below, with the
    // tap between them, carry the test past that moment.
    bubble->Setup(trayCorner, DateTime::Now() + TimeSpan::FromSeconds(6));
    bubble->ChangeButtonState(BubbleAdsState::AdReady);
    _driver->Wait(2);
    // The button hovers 90 above the corner of the tray, and the tolerance of 1 leaves room for
    // its floating.
    EXPECT_NEAR(FindVisible("BubbleAds/Button")->Position().y, trayCorner.y + 90, 1);
    // The wait for the event begins before the tap, as an event that has already fired would be
    // missed.
    const Task<> tapped = WaitFor(bubble->OnBubbleAdsInvoke);
    Do("tap BubbleAds/Button");
    EXPECT_TRUE(tapped.IsDone());
    _driver->Wait(4);
    EXPECT_FALSE(IsVisible("BubbleAds/Film"));
}

}
}
