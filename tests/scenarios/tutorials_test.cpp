/*
 * Plays the lessons, new element popups and booster announcements of the shipped levels in the
 * whole game. Enter writes the wanted level into the save and restarts, so a test can open a level
 * directly, and opening it twice shows what the save remembers as seen. Begin also waits until a
 * tile can be picked, which a popup over the board prevents; tests of such popups use Enter. Most
 * lesson tests then find the lit tiles and the pointing hand, act on them, and finish with
 * ExpectNothingLeft. Objects taken from a session belong to that session and have to be fetched
 * again after the next Begin.
 */
#include "core/services/localization.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/configs/version_config.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/game/auto_win_handler.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "puzzle/tutorial/mechanics_tutorial_service.h"
#include "puzzle/tutorial/new_element_config.h"
#include "puzzle/tutorial/tutorial_scopes.h"
#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/hud/bubble_ads_button.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/strings.h"
#include "support/shell_scenario.h"

namespace Mahjong {
namespace {

/// The shipped levels in the whole game, which leads straight into whichever level the save has reached.
class Tutorials : public Pelagrin::Game::ShellScenario {
protected:
    // The configuration is patched before the game boots. 999 lies above the highest level number
    // written in these tests, 120, so the forced exit does not interrupt them.
    Tutorials() { Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 999)"); }

    /// Returns while the level opens.
    void Enter(int level) {
        // Only the first call in a test boots. Later calls restart the same game, and what the
        // save has marked as seen stays seen.
        if (!_driver)
            Boot();
        // The progress counts from zero: level 12 is stored as 11.
        Resolve<IMahjongLevelProgress>()->SetLevelNumber(level - 1, true);
        _driver->RunFrames(1);
        _driver->Restart();
        AwaitState("MahjongState");
        AwaitOpenCurtain();
    }

    void Begin(int level) {
        Enter(level);
        AwaitTurn();
    }

    template <class T>
    static Ref<T> InSession() {
        return PuzzleSession()->Resolve<T>();
    }
    void AwaitTurn() {
        // There is no session for a while during a restart, so its presence is checked before
        // anything is resolved from it.
        Await("a turn", [] { return PuzzleSession() && InSession<IFieldManager>()->Input().IsPickPending(); });
    }

    // Works on a copy of the field's list and keeps its order, so at(0) on the result is the first
    // match in field order. On an empty result at(0) throws, and the test fails there.
    static ChipList Tiles(const Tutorial::ChipPredicate& matches) {
        ChipList tiles = TilesOnField();
        std::erase_if(tiles, [&](const Handle<IChip>& tile) { return !matches(*tile); });
        return tiles;
    }
    // A lesson that turns tiles off also makes them count as not free, so TakeAny keeps to the
    // tiles that the lesson allows.
    static bool IsFree(IChip& tile) { return !tile.Overlap() && !tile.IsBlocked && tile.Interactable(); }
    // A lesson lights a tile by moving its face to the overlay layer, so the layer tells lit tiles
    // from the others.
    static bool IsLit(IChip& tile) {
        return tile.Get<ChipRenderer>()->FaceSpriteRenderer().GetNode().Layer == ChipRenderer::OverlayLayerID;
    }
    static Handle<IChip> TileUnder(MechanicsTypes blocker) {
        return InSession<Mechanics::BlockersLocator>()->GetBlockers(blocker).at(0)->Target();
    }
    static int RowSize() { return Count(InSession<IChipCollector>()->Hand()); }

    void Tap(const Handle<IChip>& tile) {
        _driver->TapAt(TapPointOf(*tile));
        _driver->RunFrames(2);
    }
    void TakeAny() { Tap(Tiles(IsFree).at(0)); }
    /// Takes a free tile of the row's type, or else of a type that has three free tiles.
    void TakeMatching() {
        const ChipList& row = InSession<IChipCollector>()->Hand();
        // With an empty row, a type with only two free tiles is passed over, since its triplet
        // could not be finished at once. With tiles in the row, only the type of the first one
        // counts, so the row should hold a single type.
        Tap(Tiles([&](IChip& tile) {
                const auto isTwin = [&](IChip& other) { return IsFree(other) && other.Type == tile.Type; };
                return IsFree(tile) && (row.empty() ? Tiles(isTwin).size() >= 3 : tile.Type == row[0]->Type);
            }).at(0));
    }

    // The ring is placed on the screen and the tiles in the world, so its position is converted
    // before the two are compared. The hand must be visible when this is called.
    static Vec2 HandPlace() {
        return InSession<IMahjongRoot>()->Camera()->ScreenToWorld(FindVisible("TutorialHand/Ring")->Position());
    }
    static void ExpectHandAt(Vec2 place) { EXPECT_LT(glm::distance(HandPlace(), place), 0.02f); }
    static std::string English(std::string_view key) { return Resolve<Core::Services::ILocalization>()->Localize(key); }
    static bool IsDimmed() { return IsVisible("TutorialDimming/Shade"); }
    static Handle<UI::IBoosterPanelView> BoosterPanel() {
        return InSession<UI::IUIManager>()->Get<UI::IBoosterPanelView>();
    }
    static int Stock(BoosterType booster) { return Resolve<IBoosterProgress>()->GetBoostersCount(booster).Count; }

    // The common end of a lesson: no shade, hand or text, no tile still lit or switched off, and
    // the booster panel usable again. A level without a booster panel passes that part.
    static void ExpectNothingLeft() {
        EXPECT_FALSE(IsDimmed());
        EXPECT_FALSE(IsVisible("TutorialHand/Hand"));
        EXPECT_FALSE(IsVisible("TutorialText/Line"));
        EXPECT_TRUE(!BoosterPanel() || BoosterPanel()->Interactable());
        EXPECT_EQ(Tiles([](IChip& tile) { return IsLit(tile) || !tile.Interactable(); }).size(), 0);
    }
};

TEST_F(Tutorials, TheFirstLevelPointsAtOneTileAndLaterAtTheLastSix) {
    Begin(1);
    _driver->Wait(0.5);
    EXPECT_TRUE(IsDimmed());
    ExpectHandAt({0, 2.5f});
    ASSERT_EQ(Tiles(IsLit).size(), 1);
    EXPECT_TRUE(Tiles(IsLit)[0]->Shape().Contains(HandPlace()));

    Tap(Tiles(IsLit)[0]);
    ExpectNothingLeft();

    // Whole triplets are taken down to six tiles, with a pause after each tile.
    while (TilesOnField().size() > 6) {
        _driver->Wait(0.5);
        TakeMatching();
    }
    _driver->Wait(0.3);
    // The second hint comes with a delay: 0.3 seconds after the pause there is no shade yet, and
    // 0.4 seconds later the hand is in place.
    EXPECT_FALSE(IsDimmed());
    _driver->Wait(0.4);
    ExpectHandAt({0, 1});
    TakeAny();
    ExpectNothingLeft();
}

TEST_F(Tutorials, TheOrderLessonAlsoEndsWhenTheThirdTileMakesATriplet) {
    Begin(2);
    TakeMatching();
    // One tile in the row is not enough for the lesson; it starts after the second.
    EXPECT_FALSE(IsDimmed());
    TakeMatching();
    _driver->Wait(0.5);
    EXPECT_TRUE(IsDimmed());
    TakeMatching();
    _driver->Wait(0.1);
    // The third tile clears the row from 2 to 0, and the lesson has to end although no tile is
    // left in the row.
    ASSERT_EQ(RowSize(), 0);
    ExpectNothingLeft();
}

TEST_F(Tutorials, TheIceLessonLightsTheUpperTilesAndLocksTheButtonsUntilATileIsTakenOnce) {
    Begin(12);
    _driver->Wait(0.5);
    ExpectHandAt({1.7f, 3.1f});
    EXPECT_EQ(TextOf("TutorialText/Line"), English("ui/newelement/11"));
    // The lit tiles are exactly the uncovered ones in the upper half of the board, where y is
    // above 0.
    EXPECT_EQ(Tiles(IsLit), Tiles([](IChip& tile) { return !tile.Overlap() && tile.Position().y > 0; }));
    EXPECT_FALSE(BoosterPanel()->Interactable());
    EXPECT_FALSE(IsVisible("NewElement/Panel"));

    // The tile tapped is deliberately one that is not lit: any tile taken ends this lesson.
    Tap(Tiles([](IChip& tile) { return IsFree(tile) && !IsLit(tile); }).at(0));
    ExpectNothingLeft();

    // The same level again, with the lesson now marked as seen in the save.
    Begin(12);
    _driver->Wait(0.5);
    ExpectNothingLeft();
}

TEST_F(Tutorials, EachLessonCanBeFollowedAndThenLetsGo) {
    for (const int level : {15, 18, 21, 24, 27, 34, 41, 44, 47, 51, 57, 61, 67}) {
        SCOPED_TRACE(level);
        Begin(level);
        _driver->Wait(0.5);
        EXPECT_NE(TextOf("TutorialText/Line"), "");
        const bool hasHand = IsVisible("TutorialHand/Hand");
        // The tile that the lesson means is lit and free, and lies under the hand if there is one.
        // Without a hand, any lit free tile will do.
        const ChipList meant = Tiles([&](IChip& tile) {
            return IsLit(tile) && IsFree(tile) && (!hasHand || tile.Shape().Contains(HandPlace()));
        });
        ASSERT_FALSE(meant.empty());
        Tap(meant[0]);
        _driver->Wait(2);
        ExpectNothingLeft();
    }
}

// Each lesson's text stands where its board leaves room on the phone it is laid out for, clear of the tiles. A taller
// or a wider window shows more around the board, and the text keeps to that place on the board: at no shape that the
// game supports does it lie over a tile, lit or not.
TEST_F(Tutorials, NoLessonsTextLiesOverATileAtAnyShape) {
    const auto onScreen = [](IChip& tile) {
        const Handle<Camera> camera = InSession<IMahjongRoot>()->Camera();
        const Rect shape = tile.Shape();
        const Vec2 low = camera->WorldToScreen(Vec3(shape.Min(), 0));
        const Vec2 high = camera->WorldToScreen(Vec3(shape.Max(), 0));
        // Its face: the card's edge may touch the tile's rim.
        const float rim = (high.y - low.y) / 10;
        // The camera counts y upwards and the bounds of visible nodes count it downwards, so the
        // tile's upper edge becomes the smaller y. In a window 1920 high, a tile from 900 to 1000
        // has a rim of 10 and gives 930 to 1010.
        return Rect::FromMinMax({low.x, Screen::Size().y - high.y + rim}, {high.x, Screen::Size().y - low.y - rim});
    };
    const auto card = [] {
        const std::vector<VisibleNode> nodes = VisibleNodes();
        const auto found = std::ranges::find_if(
            nodes, [](const VisibleNode& node) { return node.Path.ends_with("TutorialText/Card"); });
        // An empty result means that the text is not on the screen yet, which the wait below
        // relies on.
        return found == nodes.end() ? std::optional<Rect>() : std::optional(found->Bounds);
    };
    for (const int level : {1, 2, 12, 15, 18, 21, 24, 27, 31, 34, 37, 41, 44, 47, 51, 57, 61, 64, 67}) {
        SCOPED_TRACE(level);
        Enter(level);
        // The condition also plays while it waits, because some lessons do not show their text at
        // once: a start screen may have to be closed first.
        Await("the lesson's text", [&] {
            if (IsVisible("TimerStart/Continue"))
                _driver->Tap("TimerStart/Continue");
            // The lesson of level 2 starts only after two tiles. Checking for the shade and for a
            // pending pick keeps this from taking a third tile, which would end the lesson.
            if (level == 2 && !IsDimmed() && InSession<IFieldManager>()->Input().IsPickPending())
                TakeMatching();
            return card().has_value();
        });
        for (const Vec2& size : {Vec2(540, 960), Vec2(1080, 1920), Vec2(720, 1680), Vec2(900, 1200), Vec2(540, 1260),
                                 Vec2(720, 1280), Vec2(768, 1024), Vec2(1080, 2400), Vec2(1280, 720)}) {
            SCOPED_TRACE(Pelagrin::Format("{0}x{1}", size.x, size.y));
            // The window changes while the lesson is open, so the text has to move with the board
            // and not just be placed well at the start.
            Screen::SetSize(size);
            _driver->Wait(0.5);
            const std::optional<Rect> text = card();
            ASSERT_TRUE(text);
            for (const Handle<IChip>& tile : TilesOnField()) {
                const Rect bounds = onScreen(*tile);
                EXPECT_TRUE(text->Intersection(bounds).IsEmpty())
                    << "the text [" << text->Y << ", " << text->Max().y << "] covers a tile at [" << bounds.X << ", "
                    << bounds.Y << ", " << bounds.Width << ", " << bounds.Height << "]";
            }
        }
        // The size outlasts the level, so it is put back before the next one is entered.
        Screen::SetSize({1080, 1920});
    }
}

TEST_F(Tutorials, AnUnseenMechanicWithoutATutorialGetsItsPopupOnce) {
    Enter(13);
    AwaitVisible("NewElement/Panel");
    EXPECT_EQ(TextOf("NewElement/Title"), English("ui/newelement/01"));
    EXPECT_EQ(TextOf("NewElement/Description"), English("ui/newelement/11"));
    // This tap lands beside the panel while the popup still appears, and must be ignored. The same
    // tap a second later closes it.
    _driver->TapAt({20, 20});
    _driver->Wait(1);
    EXPECT_FALSE(InSession<IFieldManager>()->Input().IsPickPending()) << "It takes no press while it appears.";
    _driver->TapAt({20, 20});
    AwaitTurn();

    // Begin waits for a turn, so the second visit also shows that nothing holds the level up.
    Begin(13);
    EXPECT_FALSE(IsVisible("NewElement/Panel"));
}

// While the popup appears it takes no press, and so it does not show its Claim as tappable until it does: a quick
// player who taps the first moment it is offered, on the Claim or beside the panel, closes it.
TEST_F(Tutorials, TheNewElementPopupTakesTheFirstTapThatItOffers) {
    const auto claimOffered = [] {
        const std::vector<VisibleNode> nodes = VisibleNodes();
        return std::ranges::any_of(nodes, [](const VisibleNode& node) {
            return node.Tappable && node.Path.ends_with("NewElement/Panel/Claim");
        });
    };
    for (const auto& [level, onTheClaim] : {std::pair(30, true), {60, true}, {110, false}, {120, true}}) {
        SCOPED_TRACE(level);
        Enter(level);
        AwaitVisible("NewElement/Panel");
        // The tap below follows with no pause, since a wait here would hide a popup that offers
        // its Claim too early.
        ASSERT_TRUE(_driver->WaitUntil(claimOffered, 3));
        if (onTheClaim)
            _driver->Tap("NewElement/Panel/Claim");
        else
            _driver->TapAt({20, 20});
        Await("the popup to close", [] { return !IsVisible("NewElement/Panel"); });
        AwaitTurn();
    }
}

// The Claim of "Something new! Chain" stood full size for ten frames before it took a tap: it takes one from the frame
// in which it first shows at full size, while the rest of the popup still appears.
TEST_F(Tutorials, TheNewElementPopupsClaimTakesATapOnceItShowsFullSize) {
    Enter(23);
    AwaitVisible("NewElement/Panel/Claim");
    Await("the Claim at full size", [] { return FindVisible("NewElement/Panel/Claim")->LocalScale().x >= 1; });
    // The nodes are read right after the wait, with no frame run in between, so this is the moment
    // at which the Claim first shows full size.
    const std::vector<VisibleNode> nodes = VisibleNodes();
    EXPECT_TRUE(std::ranges::any_of(
        nodes, [](const VisibleNode& node) { return node.Tappable && node.Path.ends_with("NewElement/Panel/Claim"); }));
    _driver->Tap("NewElement/Panel/Claim");
    _driver->RunFrames(2);
    // Two frames are enough for the label to go, while the panel itself may take longer to leave.
    EXPECT_FALSE(IsVisible("NewElement/Panel/Claim/Label")) << "the popup closes on that tap";
    Await("the popup to close", [] { return !IsVisible("NewElement/Panel"); });
    AwaitTurn();
}

TEST_F(Tutorials, AfterTheFirstTileOnlyTheKeyAndTheSuitcaseRespond) {
    Begin(37);
    TakeAny();
    _driver->Wait(0.5);
    const Handle<IChip> key = TileUnder(MechanicsTypes::Key);
    EXPECT_TRUE(key->Shape().Contains(HandPlace()));
    // Exactly these two tiles may respond; one more that does fails the match.
    EXPECT_THAT(Tiles([](IChip& tile) { return tile.Interactable(); }),
                testing::UnorderedElementsAre(key, TileUnder(MechanicsTypes::Lock)));

    Tap(key);
    ExpectNothingLeft();
}

TEST_F(Tutorials, UsingTheKeyFirstEndsTheSuitcaseLesson) {
    Begin(37);
    // The key is used before the first tile has started the lesson, so there is nothing left to
    // teach.
    Tap(TileUnder(MechanicsTypes::Key));
    ExpectNothingLeft();
    TakeAny();
    // Longer than the 0.5 seconds after which the lesson shows in the test above.
    _driver->Wait(1);
    ExpectNothingLeft();
}

// The win before announced the glove with its panel: the level does not stop the play for that panel again, and the
// glove is there to use a moment after the first tile.
TEST_F(Tutorials, TheGloveIsGrantedOnceAndFliesIntoItsButtonAfterTheFirstTile) {
    // The second attempt shows that the grant happens once. The stock reads 3 at the start of
    // both, where a second grant would have raised it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Begin(3);
        _driver->Wait(1);
        EXPECT_EQ(Stock(BoosterType::Glove), 3);
        EXPECT_FALSE(IsVisible("BoosterInfo/Panel"));

        TakeAny();
        const Handle<UI::IBoosterButton> button = BoosterPanel()->FindButton(BoosterType::Glove);
        AwaitVisible(button->Root().Name() + "/Booster");
        bool panelShown = false;
        Await(
            "the button",
            [&] {
                // Remembered over all checks of the wait: a panel that came and went would be
                // missed by one look at the end.
                panelShown = panelShown || IsVisible("BoosterInfo/Panel");
                return button->Interactable() && !IsVisible("OpenBooster/Shade");
            },
            4);
        EXPECT_FALSE(panelShown) << "the glove's panel shows once, after the win before";
        _driver->Tap(button->Root());
        _driver->Wait(2);
        // TakeAny put one tile in the row, so an empty row means that the glove has taken it out
        // again.
        EXPECT_EQ(RowSize(), 0);
    }
}

TEST_F(Tutorials, AWinAnnouncesWhatTheNextLevelBrings) {
    // Winning level 2 announces the booster of level 3, and winning level 11 the element of level
    // 12.
    const std::tuple<int, std::string, std::string> cases[] = {{2, "BoosterInfo", "ui/booster/01"},
                                                               {11, "NewElement", "ui/newelement/02"}};
    for (const auto& [level, popup, name] : cases) {
        Begin(level);
        // Wins the level without playing it.
        Game::AutoWinHandler::Instance()->Request();
        AwaitVisible("WinScreen/Continue");
        _driver->Wait(5);
        _driver->Tap("WinScreen/Continue");
        AwaitVisible(popup + "/Name");
        EXPECT_EQ(TextOf(popup + "/Name"), English(name));
        _driver->Wait(1);
        _driver->Tap(popup + "/Claim");
        Await("the popup to close", [&] { return !IsVisible(popup + "/Name"); });
    }
}

TEST_F(Tutorials, TheSecondEndlessLevelDoesNotAnnounceTheGloveAgain) {
    Boot();
    Resolve<IInfinityLevelsProgress>()->SetLevelProgress(1);
    // The glove's is the only lesson left unseen, so it is the one that could still be announced.
    for (const TutorialTypes tutorial : EnumValues<TutorialTypes>()) {
        if (tutorial != TutorialTypes::Glove)
            Resolve<IMahjongProgress>()->MarkTutorialViewed(tutorial);
    }
    // The first number past the end of the level sequence, where the endless levels take over.
    Begin(Resolve<ILevelSequenceProvider>()->Get()->Count() + 1);
    // The result is held so that the wait below can tell when a new session has brought another
    // one.
    const Ref<SessionResult> won = PuzzleResult();
    Game::AutoWinHandler::Instance()->Request();
    AwaitVisible("WinScreen/Continue");
    _driver->Wait(5);
    _driver->Tap("WinScreen/Continue");
    Await("the session to end without a booster's panel", [&] {
        // A piece popup may come after the win and is confirmed. A booster's panel is not, so it
        // would hold the session and make the wait run out.
        if (IsVisible("PiecePopup/Confirm"))
            _driver->Run("tap PiecePopup/Confirm");
        return PuzzleResult() != won;
    });
}

TEST_F(Tutorials, TheArtifactLessonLightsTheLockAndBothKeysUntilATileIsTaken) {
    Begin(64);
    ChipList lit = Tiles(IsLit);
    // The lock and its two keys. Taking the lock out of the list leaves the keys to tap.
    ASSERT_EQ(lit.size(), 3);
    const Handle<IChip> artifact = TileUnder(MechanicsTypes::Artifact);
    std::erase(lit, artifact);
    for (const Handle<IChip>& key : lit) {
        Tap(key);
        _driver->Wait(3);
    }
    // Using both keys does not end the lesson. It ends when the opened tile goes into the row.
    EXPECT_TRUE(IsDimmed());
    Tap(artifact);
    EXPECT_EQ(RowSize(), 1);
    ExpectNothingLeft();
}

TEST_F(Tutorials, EveryElementOfTheScheduleHasItsPopup) {
    // The level itself does not matter; the provider of elements just needs a running session.
    Begin(4);
    for (const auto& item : Resolve<Configs::IMahjongConfigProvider>()->Get()->MechanicsTutorial->Items) {
        const auto element = InSession<Tutorial::INewElementProvider>()->GetElementConfig(item.MechanicsType);
        EXPECT_NE(English(element.NameKey), "") << element.NameKey;
        EXPECT_NE(English(element.DescriptionKey), "") << element.DescriptionKey;
    }
}

// The bubble's waits run on the game's time: a clock set back in the level keeps it no longer away.
TEST_F(Tutorials, TheBubbleComesAsSoonWhenTheClockIsSetBackDuringTheLevel) {
    // The progress can be resolved only in a running game. Enter finds the driver there and does
    // not boot a second time.
    Boot();
    for (const TutorialTypes type : EnumValues<TutorialTypes>())
        Resolve<IMahjongProgress>()->MarkTutorialViewed(type);
    Begin(23);
    _driver->Wait(12);
    TakeAny();
    Do("clock -3600");
    const auto bubble = [] { return static_cast<bool>(InSession<UI::IUIManager>()->Get<UI::IBubbleAdsButtonView>()); };
    Await("a bubble", bubble, 60);
}

TEST_F(Tutorials, TheBubbleShufflesForFreeOnceAndThenForAnAdvertisement) {
    // The pause between uses is cut from 120 to 5 so that the bubble comes back within the test's
    // waits.
    Patch("remote/mahjong_config.json", R"(BubbleUse": 120)", R"(BubbleUse": 5)");
    Boot();
    for (const TutorialTypes type : EnumValues<TutorialTypes>())
        Resolve<IMahjongProgress>()->MarkTutorialViewed(type);
    // A known stock, checked at the end: the bubble's shuffles must not be taken from the player's
    // own two.
    Resolve<IBoosterProgress>()->SetBoosterCount(BoosterType::Shuffle, 2, "test");
    Begin(23);
    int shuffles = 0;
    InSession<IBoosterManager>()->OnBoosterEnded.Subscribe(Callback<BoosterType>::Unowned([&] { ++shuffles; }));
    const auto bubble = [] { return InSession<UI::IUIManager>()->Get<UI::IBubbleAdsButtonView>(); };
    const auto press = [&] {
        // The bubble is looked up anew for each press, since it goes away between uses.
        Await("a bubble", [&] { return static_cast<bool>(bubble()); });
        _driver->Wait(2);
        _driver->Tap(bubble()->Root().GetComponentInChildren<Button>()->GetNode());
        _driver->Wait(6);
    };

    _driver->Wait(12);
    TakeAny();
    _driver->Wait(9);
    // Nine seconds after the first tile is still too early for the bubble.
    EXPECT_FALSE(bubble());

    using enum Platform::AdOutcome;
    // With the fake popup off, the outcome set in Ads decides how an advertisement ends.
    Resolve<Platform::PlatformSettings>()->FakeAdsPopup = false;
    // The first shuffle counts even with Skipped set, so it needs no advertisement. The second
    // press meets the skipped one and leaves the count at 1; once Ads is Watched, the third raises
    // it to 2.
    Resolve<Platform::PlatformSettings>()->Ads = Skipped;
    press();
    EXPECT_EQ(shuffles, 1);
    press();
    EXPECT_EQ(shuffles, 1);
    Resolve<Platform::PlatformSettings>()->Ads = Watched;
    press();
    EXPECT_EQ(shuffles, 2);
    EXPECT_EQ(Stock(BoosterType::Shuffle), 2);
    // The press with the skipped advertisement counts as a use too, though it gave no shuffle.
    EXPECT_FALSE(_driver->WaitUntil([&] { return static_cast<bool>(bubble()); }, 20)) << "Three uses are the limit.";
}

}
}
