/*
 * Plays short puzzle levels, mostly written as strings with one letter per tile, through a driver
 * that steps frames, and checks the row, the field, the hooks' notices and the session's result.
 * Each test opens a level, takes tiles by letter and then waits for a turn, a stage or a result,
 * because the row's letters change at once while tiles vanish, boosters and stage changes run on
 * over later frames. A journal notes the hooks' calls in order, and a scripted set of answers
 * decides whether a lost player continues or retries.
 */
#include "driver/screen_tree.h"
#include "engine/render/camera.h"
#include "puzzle/api/hooks.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/game/auto_win_handler.h"
#include "puzzle/game/extra_slot_actions.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle_scenario.h"
#include "runtime/random.h"

namespace Mahjong {
namespace {

using testing::ElementsAre;
using GameLoop = PuzzleScenario;

// Three tiles of each of seven types, 21 in all. One of each fills a row of seven slots without
// making a triplet, which is the shortest way to a full row.
constexpr const char* SevenTypes = "ABCDEFGABCDEFGABCDEFG";

// Writes down each notice as a line, in the order it comes. It is given either to one session as
// its reaction or to the payload's hooks, and what it hears depends on which.
struct Journal : Mechanics::MahjongHookWithApi {
    std::vector<std::string> Lines;

    void OnChipPreRemovedFromField(const ChipInfo&) override { Lines.push_back("leaving"); }
    void OnChipLateRemovedFromField(const ChipInfo&) override { Lines.push_back("left"); }
    void OnTripletFound(const ChipTriplet&) override { Lines.push_back("found"); }
    void OnTripletCollapse(const ChipTriplet&) override { Lines.push_back("collapsed"); }
    void OnBombStarted(const std::vector<ChipInfo>&) override { Lines.push_back("bomb"); }
    void DisposeStage() override { Lines.push_back("stage over"); }
    Task<> OnStageDone(Ref<StageResult> stage, CancellationToken) override {
        Lines.push_back(stage->StageID + " " + ToString(stage->ResultType));
        return {};
    }
};

TEST_F(GameLoop, ATileJoinsItsKindAndATripletVanishesWhenTheThirdLands) {
    Open("AAABBBCCC");
    Take("ABC");
    const Handle<IChip> second = Take("A");
    EXPECT_EQ(Row(), "AABC");
    _driver->Wait(0.5);
    EXPECT_TRUE(RowIsAtRest());

    // Set only now, so the journal hears of the third A and of none of the tiles taken before it.
    const auto journal = Make<Journal>();
    InSession<Mechanics::MahjongHookController>()->SetReaction(journal);
    Take("A");
    // The row's letters drop the triplet at once, while its tiles live on: 0.33 s later the second
    // A still exists, and at 0.40 s it is gone and the collapse has been told.
    EXPECT_EQ(Row(), "BC");
    _driver->Wait(0.33);
    EXPECT_TRUE(second);
    EXPECT_THAT(journal->Lines, ElementsAre("leaving", "found", "left"));
    _driver->Wait(0.07);
    EXPECT_FALSE(second);
    EXPECT_EQ(journal->Lines.back(), "collapsed");
    _driver->Wait(0.5);
    EXPECT_TRUE(RowIsAtRest());
}

TEST_F(GameLoop, StagesFollowOneAnotherWithTheirOwnReactionsAndTheWinCountsOnce) {
    Open({"AAA", "BBB"}, {});
    // The reaction is set after the last A is taken, so it misses that triplet's earlier notices,
    // and it hears nothing of the second stage. The hook on the payload lasts through both stages
    // but is told only of their results.
    const auto reaction = Make<Journal>(), hook = Make<Journal>();
    PuzzleResult()->Payload->APIHook->Add(hook);
    Take("AAA");
    InSession<Mechanics::MahjongHookController>()->SetReaction(reaction);
    Await("the second stage", [] { return IsTurnOpen() && !TilesOnField().empty(); });
    Take("BBB");
    AwaitResult(SessionResultType::Success);

    EXPECT_THAT(reaction->Lines, ElementsAre("collapsed", "stage over"));
    EXPECT_THAT(hook->Lines, ElementsAre("L51 Success", "L52 Success"));
    EXPECT_EQ(Preferences::GetInt("mock_level_number"), 21);
}

TEST_F(GameLoop, AFullRowOffersTheBoomerangUntilThePlayerRefuses) {
    Open(SevenTypes);
    _answers->Continues = true;
    // Seven different tiles fill the row. The accepted offer sends the last three back, so ABCDEFG
    // becomes ABCD and EFG can be taken again to fill it a second time.
    Take("ABCDEFG");
    EXPECT_FALSE(IsTurnOpen());
    AwaitTurn();
    EXPECT_EQ(Row(), "ABCD");
    EXPECT_EQ(PuzzleResult()->ReturnOnLoss, 1);
    EXPECT_EQ(PuzzleResult()->BoostersResult.BoomerangSpent, 1);

    _answers->Continues = false;
    Take("EFG");
    AwaitResult(SessionResultType::Failed);
    EXPECT_THAT(_answers->Offers, ElementsAre(MahjongLoseReason::OutOfSpace, MahjongLoseReason::OutOfSpace));
    EXPECT_EQ(PuzzleResult()->LoseReason, MahjongLoseReason::None);

    // Kept so that the retry's new result can be told from this one; the wait also allows for a
    // moment with no result.
    const Ref<SessionResult> lost = PuzzleResult();
    _answers->Retry->Answer.TrySet(true);
    EXPECT_EQ(lost->ExitType, MahjongExitType::Retry);
    Await("the retry", [&] { return PuzzleResult() && PuzzleResult() != lost && IsTurnOpen(); });
    EXPECT_EQ(Row(), "");
    EXPECT_EQ(TilesOnField().size(), 21);
}

TEST_F(GameLoop, ASlotEarnedBetweenTurnsStillArrivesAndWidensTheView) {
    Open(SevenTypes);
    Take("AB");
    EXPECT_NEAR(Camera::Main()->OrthographicSize, 10.5, 0.01);
    ASSERT_TRUE(Use(BoosterType::Shuffle));
    // Passed while the shuffle still runs, so the slot has to wait its time and not be dropped.
    InSession<IMahjongActionService>()->Pass<Game::AdsSlotAction>();
    Await("the slot", [] { return InSession<ISlotsHandler>()->Count() == 8; });
    _driver->Wait(2);
    EXPECT_NEAR(Camera::Main()->OrthographicSize, 11.5, 0.01);
    EXPECT_TRUE(RowIsAtRest());
    // Two tiles and five more make seven of eight slots, so the turn stays open where a row of
    // seven would have been full.
    Take("CDEFG");
    EXPECT_TRUE(IsTurnOpen());

    // A new level starts with the usual slots and view again; the earned slot does not carry over.
    Open(SevenTypes);
    EXPECT_FLOAT_EQ(InSession<ISlotsHandler>()->Points().front()->Position().x, -4.5f);
    EXPECT_NEAR(Camera::Main()->OrthographicSize, 10.5, 0.01);
}

TEST_F(GameLoop, NoBoosterIsAcceptedBetweenStages) {
    Open({"AAA", "BBB"}, {});
    Take("AAA");
    _driver->RunFrames(2);
    // The gap between the stages must outlast these 60 frames, or a booster would rightly be
    // accepted and the test fail.
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_FALSE(Use(BoosterType::Shuffle)) << frame;
        _driver->RunFrames(1);
    }
}

TEST_F(GameLoop, TheAutoWinSkipsTheStagesThatAreLeft) {
    Open({"AAA", "BBB", "CCC"}, {});
    Game::AutoWinHandler::Instance()->Request();
    AwaitResult(SessionResultType::Success);
    // The first stage's tiles still lie there untaken, and neither BBB nor CCC was dealt.
    EXPECT_EQ(LettersOf(TilesOnField()), "AAA");
}

TEST_F(GameLoop, LeavingInTheMiddleOfABoosterLeavesNothingBehind) {
    const auto journal = Make<Journal>();
    for (const BoosterType booster :
         {BoosterType::Bomb, BoosterType::Shuffle, BoosterType::Glove, BoosterType::Boomerang}) {
        // Each booster is cut off at three points of its run by the next Open, which must find no
        // effect left over.
        for (const double seconds : {0.1, 0.9, 1.7}) {
            Open(SevenTypes);
            EXPECT_EQ(Do("tree Puzzle/Effects").At("nodes").Dump(), "[]");
            Take("A");
            ASSERT_TRUE(Use(booster));
            InSession<Mechanics::MahjongHookController>()->SetReaction(journal);
            _driver->Wait(seconds);
        }
    }
    Open(SevenTypes);
    ASSERT_TRUE(Use(BoosterType::Bomb));
    AwaitTurn();
    // The bomb takes six of the 21 tiles. The journal was set only in the sessions left before, so
    // this bomb must not reach it.
    EXPECT_EQ(TilesOnField().size(), 15);
    EXPECT_THAT(journal->Lines, testing::Not(testing::Contains("bomb")));
}

TEST_F(GameLoop, TapsOnEveryFrameLoseNoTileAndNoBooster) {
    for (const int seed : {1, 2}) {
        SCOPED_TRACE(seed);
        Random random(seed);
        Load({SevenTypes, "AAABBB@@@HHHIIIJJJKKKLLL", SevenTypes}, {});
        _answers->Continues = true;
        const Ref<SessionResult> result = PuzzleResult();
        int accepted = 0, finished = 0;
        // Serves only as the subscription's owner; its lines are not read.
        const auto listener = Make<Journal>();
        InSession<IBoosterManager>()->OnBoosterEnded.Subscribe(listener.Get(), [&] { ++finished; });

        for (int frame = 0; result->ResultType == SessionResultType::None; ++frame) {
            ASSERT_LT(frame, 30000) << "The level is stuck.";
            if (const ChipList tiles = TilesOnField(); tiles.empty())
                _driver->RunFrames(1);
            else
                _driver->TapAt(TapPointOf(*random.Pick(tiles)));
            // While the turn is closed a booster is tried on every frame, and otherwise now and
            // then; only the accepted ones are counted.
            if (!IsTurnOpen() || random.Range(0, 6) == 0)
                accepted += Use(static_cast<BoosterType>(random.Range(1, 5)));

            std::map<std::string, int> counts;
            for (const Handle<IChip>& tile : InSession<IFieldManager>()->Field()->Chips())
                ++counts[tile->Type];
            // Holds only between moves. A tile in the row must count too: with one A taken, two on
            // the board and one in the row still make three.
            for (const auto& [type, count] : counts)
                ASSERT_TRUE(count % 3 == 0 || !IsTurnOpen()) << type << " at frame " << frame;
        }
        EXPECT_EQ(result->ResultType, SessionResultType::Success);
        // A boomerang given after a loss ends like any booster but was never asked for through
        // Use, so it is added apart.
        EXPECT_EQ(finished, accepted + result->ReturnOnLoss);
        EXPECT_EQ(Do("tree Puzzle/Chips").At("nodes").Dump(), "[]");
    }
}

// A stage's tiles are set up over several frames before its opening takes them away: in none of those does a tile show
// where it stands, nor does a tap there take one.
TEST_F(GameLoop, NoTileShowsOrTakesATapWhereItStandsBeforeItsStageOpens) {
    Open({"AAABBBCCC", "DDDEEE"}, {});
    // Remembered before the taps, to tell the second stage's tiles from these.
    const ChipList first = TilesOnField();
    Take("AAABBBCCC");
    const auto comingIn = [&first] {
        ChipList tiles;
        for (const Handle<IChip>& tile :
             InSession<IMahjongRoot>()->ChipsRoot()->GetComponentsInChildren<IChip>(Search::All)) {
            if (!Contains(first, tile))
                tiles.push_back(tile);
        }
        return tiles;
    };
    const auto isOn = [](const ChipList& tiles, const Node& node) {
        return std::ranges::any_of(
            tiles, [&](const Handle<IChip>& tile) { return &node == &tile->Root() || node.IsUnder(tile->Root()); });
    };

    // From the first stage's last tap, through every frame that builds the second, to its first turn.
    bool opened = false;
    // An open turn is not enough to stop at, as it may still be the first stage's; the second must
    // have opened too.
    for (int frame = 0; !opened || !IsTurnOpen(); ++frame) {
        ASSERT_LT(frame, 900) << "The second stage did not open.";
        const ChipList tiles = comingIn();
        // A tile away from its root position shows that the opening has begun to move the tiles.
        opened = opened || std::ranges::any_of(
                               tiles, [](const Handle<IChip>& tile) { return tile->Position() != tile->RootPosition; });
        // With no tile built yet there is nothing to tap, and the remainder below would divide by
        // zero.
        if (opened || tiles.empty()) {
            _driver->RunFrames(1);
            continue;
        }
        for (const VisibleNode& node : VisibleNodes())
            EXPECT_FALSE(isOn(tiles, *node.Target)) << node.Path << " at frame " << frame;
        // Goes round the tiles frame by frame: with six of them, frame 8 taps the one at index 2.
        _driver->TapAt(TapPointOf(*tiles[static_cast<size_t>(frame) % tiles.size()]));
    }
    EXPECT_EQ(TilesOnField().size(), 6);
    EXPECT_EQ(Row(), "");
}

TEST_F(GameLoop, ThePlayerWinsAShippedLevelOfTwoStages) {
    Do("level levels/main/008.json");
    EXPECT_EQ(Do("board").At("slots").AsInt(), 7);
    EXPECT_EQ(Do("play").At("result").AsString(), "won");
}

}
}
