/*
 * Plays small boards laid out by hand and checks the blockers that move, join several tiles or
 * change with moves made elsewhere, along with the rockets that clear tiles from afar. In a board
 * each string is a layer, the first one the lowest; a slash starts the next row and a dot leaves a
 * place empty. A test fills _options before Begin sets up the board, then taps tiles by name and
 * looks at the field, the row and the scene. The wait given to a tap decides which moment of an
 * animation is checked.
 */
#include "blocker_scenario.h"
#include "engine/text/text.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/mechanics/bubble_gum/bubble_blocker.h"
#include "puzzle/mechanics/fireworks/fireworks_effect.h"
#include "puzzle/mechanics/generator/generator_view_base.h"
#include "puzzle/mechanics/gull/gull_blocker_view.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle/mechanics/map/map_blocker_view.h"
#include "runtime/files.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {
namespace {

using enum MechanicsTypes;

class MovingBlockers : public BlockerScenario {
protected:
    // Starts at the parent of the field's root, so that effects placed beside the root are found
    // as well. Inactive components count unless Search::Active is asked for.
    template <class T>
    static std::vector<Handle<T>> InScene(Search search = Search::All) {
        return InSession<IMahjongRoot>()->Root()->Parent()->GetComponentsInChildren<T>(search);
    }

    static BlockerList All(MechanicsTypes type) { return InSession<BlockersLocator>()->GetBlockers(type); }
    static bool IsShown(const std::string& name) { return Tile(name)->Root().IsActive(); }
    // All three are needed: a generator hides tiles still in its stack, a blocker may hold a
    // visible tile, and another tile may lie on top.
    static bool IsFree(const std::string& name) { return IsShown(name) && !IsBlocked(name) && !Tile(name)->Overlap(); }
    // When the booster is refused, the assertion leaves only this helper; the test is marked as
    // failed but runs on.
    static void Use(BoosterType booster) { ASSERT_TRUE(InSession<IBoosterManager>()->TryActivate(booster)); }

    // Takes the route from head to tail but stores it tail first, each tile with its place from
    // the head: "b1 b2" becomes (b2, 1), (b1, 0). Call it before Begin.
    void LayMap(const std::string& route) {
        MapOptions::Group& group = _options.MapOptions.Groups.emplace_back();
        for (const CardGUID& guid : Guids(route))
            group.Items.insert(group.Items.begin(), {guid, Count(group.Items)});
    }

    void MatchFireworks() {
        for (const char* name : {"R1", "R2", "R3"})
            Tap(name, 0.1);
    }

    void AwaitRockets() {
        Await("rockets", [] { return !InScene<FireworkRocket>(Search::Active).empty(); });
    }
};

TEST_F(MovingBlockers, CurtainsInSightToggleTwoFramesAfterEveryMove) {
    // The flag is true for a curtain that starts open. c3 lies on c1, whose curtain therefore
    // keeps its state.
    _options.CurtainOptions.Curtains = {{{"a1"}, false}, {{"b1"}, true}, {{"c1"}, false}};
    Begin({Curtain}, {"a1 b1 c1 a2 b2 / a3 b3 c2", ". . c3"});
    Tap("a1");
    EXPECT_EQ(RowCount(), 0);

    // Both tiles go in within one frame. Were they two toggles, a1 would open and close again and
    // still be blocked after the second frame.
    InSession<IChipCollector>()->AddForce({Tile("a2"), Tile("b2")});
    Loop::RunFrame();
    EXPECT_TRUE(IsBlocked("a1"));
    Loop::RunFrame();
    EXPECT_FALSE(IsBlocked("a1")) << "Two tiles in one frame are one toggle.";
    EXPECT_TRUE(IsBlocked("b1"));
    EXPECT_TRUE(IsBlocked("c1")) << "It is covered.";

    _driver->Wait(0.5);
    Tap("a1");
    EXPECT_FALSE(BlockerOn("a1"));
    EXPECT_FALSE(IsBlocked("b1"));
}

TEST_F(MovingBlockers, CloudsLeaveEveryTileThatComesIntoSight) {
    _options.CloudOptions.ChipsGuids = Guids("a1 b1 c1");
    Begin({Clouds}, {"a1 b1 c1 a2 b2 c2 a3", ". b3 c3"});
    EXPECT_FALSE(BlockerOn("a1"));
    // b3 lies on b1 and c3 on c1, so this tap uncovers b1 alone. The cloud that stays on c1 does
    // not count as blocking it.
    Tap("b3", 0.1);
    EXPECT_FALSE(BlockerOn("b1"));
    EXPECT_TRUE(BlockerOn("c1"));
    EXPECT_FALSE(IsBlocked("c1"));
}

TEST_F(MovingBlockers, ABubbleIsTakenWholeOnceBothTilesAreUncovered) {
    _options.BubbleOptions.Groups = {{Guids("b1 a1")}, {Guids("c1 d1")}};
    Begin({BubbleGum}, {"a1 b1 c1 e1 e2 e3 / a2 b2 d1 f1 f2 f3 / a3 b3 c2 d2 d3", ". c3"});
    Tap("a1");
    EXPECT_EQ(RowCount(), 0);

    Tap("c3");
    Tap("b1", 1);
    EXPECT_THAT(InSession<IChipCollector>()->Hand(), testing::ElementsAre(Tile("c3"), Tile("a1"), Tile("b1")));
    EXPECT_EQ(Count(All(BubbleGum)), 1);
    EXPECT_FALSE(Tile("a1")->OverlapDisabled || Tile("b1")->OverlapDisabled);

    // The last slot is enough, and the pair's first tile frees it again.
    for (const char* name : {"c2", "e1", "f1"})
        Tap(name);
    // Six tiles leave one slot in the row. c1 goes in first and clears together with c2 and c3, so
    // d1 fits: 6 + 1 - 3 + 1 = 5.
    Tap("d1", 1.5);
    EXPECT_EQ(RowCount(), 5);
    EXPECT_FALSE(Tile("c1"));
}

TEST_F(MovingBlockers, ABubbleLeavesItsOtherTileBehindUnharmed) {
    _options.BubbleOptions.Groups = {{Guids("a1 b1")}};
    Begin({BubbleGum}, {"a1 b1 a2 b2 a3 b3"});
    Destroy("a1");
    _driver->Wait(0.5);
    ASSERT_TRUE(Tile("b1"));
    Tap("b1");
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(MovingBlockers, ABubblesTileThatWobblesUnderANeighbourComesBack) {
    _options.BubbleOptions.Groups = {{Guids("a1 b1")}};
    Begin({BubbleGum}, {". a1 b1 c1", "d1 . d2"});
    // d2 covers b1, so the pair cannot be taken and a1 only wobbles. The next tap comes 0.05
    // seconds later, within the wobble, and a1 must still end at its own place.
    Tap("a1", 0.05);
    Tap("c1", 1);
    EXPECT_FALSE(Tile("a1")->Overlap());
    EXPECT_LT(glm::distance(Tile("a1")->Position(), Tile("a1")->RootPosition), 0.01f);
}

TEST_F(MovingBlockers, NoGullFollowsABubbleIntoTheRow) {
    _options.GullOptions.ChipsGuids = Guids("c1");
    _options.BubbleOptions.Groups = {{Guids("a1 b1")}};
    Begin({Gull, BubbleGum}, {"a1 b1 c1 d1"});
    Tap("a1", 0);
    EXPECT_THAT(All(Gull), testing::IsEmpty()) << "The bubble's second tile is no perch, and one is too few.";
}

TEST_F(MovingBlockers, ABombThatWaitsForAGullEndsWithItsLevel) {
    _options.GullOptions.ChipsGuids = Guids("a1");
    Begin({Gull}, {"a1 a2 a3 / b1 b2 b3"});
    // After 0.1 seconds the gull is still hopping, so the bomb has to wait for it. The next level
    // begins meanwhile, and the waiting bomb must raise no error there.
    Tap("b1", 0.1);
    Use(BoosterType::Bomb);
    Begin({}, {"a1 a2 a3"});
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

TEST_F(MovingBlockers, GullsHopAfterEveryMoveAndLeaveWhenPerchesRunOut) {
    _options.GullOptions.ChipsGuids = Guids("a1");
    Begin({Gull}, {"a1 a2 a3 / b1 b2 b3"});
    const Ref<IBlocker> gull = BlockerOn("a1");
    const auto takeAnother = [&] {
        const ChipList tiles = TilesOnField();
        Tap((*std::ranges::find(tiles, false, [](const auto& tile) { return tile->IsBlocked; }))->Guid.Value, 1.25);
    };
    for (int move = 0; move < 3; ++move) {
        const Handle<IChip> before = gull->Target();
        takeAnother();
        EXPECT_NE(gull->Target(), before);
        EXPECT_FALSE(before->IsBlocked);
        EXPECT_TRUE(gull->Target()->IsBlocked);
        EXPECT_LT(gull->Target()->Get<ChipRenderer>()->CurrentColor().R, 0.85f);
        EXPECT_GT(before->Get<ChipRenderer>()->CurrentColor().R, 0.95f);
    }
    // Three moves have left three tiles. The fourth leaves the gull's own and one more, which is
    // too few to go on hopping, so the gull goes.
    takeAnother();
    EXPECT_FALSE(gull->Target()->IsBlocked);
    _driver->Wait(1);
    EXPECT_THAT(InScene<GullBlockerView>(), testing::IsEmpty());
}

TEST_F(MovingBlockers, AGullThatBeganCoveredShowsOnceItFliesAndMayBeBrokenInFlight) {
    _options.GullOptions.ChipsGuids = Guids("a1");
    Begin({Gull}, {"a1 a2 a3 b1 b2", "b3"});
    const Ref<GullBlocker> gull = BlockerOn<GullBlocker>("a1");
    EXPECT_THAT(InScene<GullBlockerView>(Search::Active), testing::IsEmpty());
    Tap("b1", 0.6);
    EXPECT_EQ(Count(InScene<GullBlockerView>(Search::Active)), 1);

    // Makes sure that the gull is still flying after 0.6 seconds; otherwise the break would test a
    // landed one.
    ASSERT_TRUE(gull->Busy());
    InSession<BlockersLocator>()->Break(gull);
    _driver->Wait(0.8);
    EXPECT_FALSE(gull->Busy());
    EXPECT_GT(gull->Target()->Get<ChipRenderer>()->CurrentColor().R, 0.95f);
    EXPECT_FALSE(gull->Target()->Root().GetComponentInChildren<GullBlockerView>());
}

TEST_F(MovingBlockers, AShuffleMakesAGullDizzyUntilItIsTapped) {
    _options.GullOptions.ChipsGuids = Guids("a2");
    Begin({Gull}, {"a1 b1 c1 / b2 a2 c2 / a3 b3 c3"});
    const Handle<GullBlockerView> view = InScene<GullBlockerView>().front();
    Use(BoosterType::Shuffle);
    Await("a dizzy gull", [&] { return view->Sitting(); });
    _driver->Wait(1);
    Tap("a2");
    EXPECT_FALSE(view->Sitting());
}

TEST_F(MovingBlockers, AMapRollsUpFromItsTailAndSurvivesAShuffle) {
    LayMap("a1 b1 c1 d1 e1");
    Begin({Map}, {"a1 a2 a3 / b1 b2 b3 / c1 c2 c3 / d1 d2 d3 / e1 . e3 / e2"});
    // d2 touches the map in its middle and meets the tail e1 only at a corner, and e1 itself is
    // held, so neither tap frees a tile. e2 lies next to the tail and rolls the map up by one.
    Tap("d2");
    Tap("e1");
    EXPECT_TRUE(IsBlocked("e1"));
    Tap("e2");
    EXPECT_FALSE(IsBlocked("e1"));
    EXPECT_TRUE(IsBlocked("d1"));
    Tap("e1");
    EXPECT_FALSE(IsBlocked("d1"));

    const Handle<SkeletonAnimation> chart =
        InScene<MapBlockerView>().front()->GetComponentInChildren<SkeletonAnimation>();
    const Vec3 rolledTo = chart->BonePosition("end");
    EXPECT_NEAR(rolledTo.y, Tile("c1")->Position().y - 0.7f, 0.1f);
    // The shuffle rolls the map up past its head: after one second its end stands above a1. Four
    // seconds later it has unrolled to where it was.
    Use(BoosterType::Shuffle);
    _driver->Wait(1);
    EXPECT_GT(chart->BonePosition("end").y, Tile("a1")->RootPosition.y);
    _driver->Wait(4);
    EXPECT_NEAR(chart->BonePosition("end").y, rolledTo.y, 0.01f);

    for (const char* name : {"d1", "c1", "b1"})
        Tap(name);
    _driver->Wait(1);
    EXPECT_TRUE(IsFree("a1"));
    EXPECT_THAT(InScene<MapBlockerView>(), testing::IsEmpty());
}

TEST_F(MovingBlockers, ARocketBesideTheTailRollsAMapUp) {
    LayMap("b1 b2");
    Begin({Map}, {"b1 . a2 a3 / b2 . b3 / a1"});
    // Made while a1 still exists, since the hook is told of the hit after the tile is gone. One
    // hit beside the tail frees b2 alone.
    const ChipInfo hit(Tile("a1"));
    Destroy("a1");
    InSession<MahjongHookController>()->OnActionEnded(ActionTypes::Fireworks, {std::vector{hit}});
    EXPECT_FALSE(IsBlocked("b2"));
    EXPECT_TRUE(IsBlocked("b1"));
}

TEST_F(MovingBlockers, RocketsClearTheThreeLowestTilesOfOneType) {
    Begin({Rockets}, {"R1 R2 R3 / . / a1 . a2 . a3", "/ / a4 . . . a5", "/ / a6"});
    MatchFireworks();
    AwaitRockets();
    _driver->Wait(0.5);
    EXPECT_EQ(Count(InScene<FireworkRocket>(Search::Active)), 3);
    // Nothing lies on a6, yet it counts as covered while the rockets fly, which keeps it from
    // being taken.
    EXPECT_TRUE(Tile("a6")->Overlap());
    EXPECT_FALSE(Tile("a6")->Interactable());

    AwaitOpening();
    EXPECT_FALSE(Tile("a1") || Tile("a2") || Tile("a3"));
    EXPECT_TRUE(Tile("a4")->Overlap());
    Tap("a6");
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(MovingBlockers, RocketsThatOnlyBurstLeaveTheShowstopperAwake) {
    for (const CardGUID& guid : Guids("R4 R5 R6 R7 R8 R9"))
        _options.CurtainOptions.Curtains.push_back({guid, true});
    Begin({Curtain}, {"R1 R2 R3 / . / R4 . R5 . R6 / . / R7 . R8 . R9"});
    // Three moves turn the open curtains closed. All six tiles must outlast the rockets, and one
    // curtain must go, which leaves five.
    MatchFireworks();
    _driver->Wait(3);
    EXPECT_EQ(Count(TilesOnField()), 6);
    EXPECT_EQ(Count(All(Curtain)), 5);
}

TEST_F(MovingBlockers, CloudsLeaveTheTilesThatRocketsUncover) {
    _options.CloudOptions.ChipsGuids = Guids("R4 R5 R6");
    Begin({Clouds}, {"R1 R2 R3 / R4 R5 R6", "/ a1 a2 a3"});
    MatchFireworks();
    AwaitRockets();
    EXPECT_EQ(Count(All(Clouds)), 3);
    AwaitOpening();
    EXPECT_THAT(All(Clouds), testing::IsEmpty());
}

TEST_F(MovingBlockers, RocketsOfAStagesLastMoveSpareTheNextStage) {
    Launch({StageOf({}, {"R1 R2 R3"}), StageOf({}, {"a1 a2 a3 b1 b2 b3"})});
    AwaitOpening();
    MatchFireworks();
    _driver->Wait(8);
    EXPECT_EQ(Count(TilesOnField()), 6);
}

TEST_F(MovingBlockers, BombedFireworksFireToo) {
    Begin({Rockets}, {"R1 R2 R3 / R4 R5 R6 / R7 R8 R9"});
    Use(BoosterType::Bomb);
    Await("fireworks", [] { return !InScene<FireworksEffect>().empty(); });
}

/// For each of the two looks.
class Generators : public MovingBlockers, public testing::WithParamInterface<std::string> {
protected:
    Generators() {
        Files::WriteText(_overlay.Path() / "puzzle/blockers/generator/view.config.json",
                         R"({"$type": "BlockersViewConfig", "pairs": [{"Mechanic": "Generator", "Prefab": ")" +
                             ("puzzle/blockers/generator/" + GetParam()) + "\"}]}");
        // The program gets the overlay when it starts, so the look is written first, and the
        // driver that is already there gives way to a new one.
        _driver.reset();
        Start({.Start = DriverOptions::Program::Puzzle, .Overlay = _overlay.Path()});
    }

    /// A stack of a1, a2 and a3, and under it the spot, where b1 lies on b2.
    void BeginWithStack() {
        _options.GeneratorOptions.Groups = {{.Generator = {"a1"}, .Conveyor = {"b1"}}};
        Begin({Generator}, {". a3 . c1 c2 c3 / . b2 . b3", ". a2 / . b1", ". a1"});
    }

    static std::string Counter() {
        return InScene<GeneratorViewBase>().front()->GetComponentInChildren<Text>()->GetText();
    }

private:
    // A member, so that the folder lasts beyond the constructor, for the program that was started
    // with its path.
    Files::TemporaryFolder _overlay;
};

TEST_P(Generators, CountDownAsTheSpotIsEmptiedAndThenBreak) {
    BeginWithStack();
    const Vec2 spot = Tile("b1")->RootPosition;
    EXPECT_EQ(Counter(), "3");
    EXPECT_FALSE(IsShown("a2"));
    Tap("a1");
    EXPECT_EQ(RowCount(), 0);

    for (const auto& [taken, next, count] : {std::array{"b1", "a1", "2"}, {"a1", "a2", "1"}}) {
        Tap(taken);
        EXPECT_EQ(Counter(), count);
        EXPECT_EQ(Tile(next)->Position(), spot);
        EXPECT_TRUE(IsFree(next));
    }
    // a3 is the last to come out, so the count is 0. It is read after 0.1 seconds because the box
    // soon breaks and takes its counter along.
    Tap("a2", 0.1);
    EXPECT_EQ(Counter(), "0");
    _driver->Wait(2.5);
    EXPECT_THAT(InScene<GeneratorViewBase>(), testing::IsEmpty());
    EXPECT_EQ(Tile("a3")->Position(), spot);
    EXPECT_FALSE(IsFree("b2"));
    Tap("a3");
    EXPECT_TRUE(IsFree("b2"));
}

TEST_P(Generators, EndingEarlyHidesAndFreezesNothing) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "emptied by rockets");
        BeginWithStack();
        if (broken) {
            InSession<BlockersLocator>()->Break(BlockerOn("a1"));
            EXPECT_TRUE(IsFree("a1") && IsShown("a2") && IsShown("a3"));
        } else {
            for (const char* name : {"a3", "a1", "a2"})
                Destroy(name);
        }
        EXPECT_THAT(All(Generator), testing::IsEmpty());
        // With the generator gone, no tile follows b1 into the spot, so b2 is left uncovered.
        Tap("b1", 2);
        EXPECT_TRUE(IsFree("b2"));
    }
}

TEST_P(Generators, ACoveredBoxWaitsAndAShuffleLeavesTheTakenTileAlone) {
    _options.GeneratorOptions.Groups = {{.Generator = {"a1"}, .Conveyor = {"b1"}}};
    Begin({Generator}, {"b1 a2 . c1 c2 c3 / b2 . b3 . a3", ". a1"});
    Use(BoosterType::Shuffle);
    _driver->Wait(5);
    EXPECT_TRUE(IsFree("b1"));
    EXPECT_LT(glm::distance(Tile("b1")->Position(), Tile("b1")->RootPosition), 0.01f);

    // The lid lies over the box's corner.
    Tile("b2")->SetPosition(Tile("b2")->RootPosition = Tile("a1")->RootPosition + Vec2(1, -1));
    Tile("b2")->PlaceOnLayer(5);
    // The lid was moved by hand, so what covers what has to be worked out anew.
    InSession<IFieldManager>()->OverlapUpdate();
    // Under the lid a1 stays blocked though the spot is empty, and the shuffle must not pull b1
    // out of the row. Taking the lid lets a1 out.
    Tap("b1", 1);
    EXPECT_TRUE(IsBlocked("a1"));
    const Vec2 inRow = Tile("b1")->Position();
    Use(BoosterType::Shuffle);
    _driver->Wait(5);
    EXPECT_EQ(Tile("b1")->Position(), inRow);

    Tap("b2", 1);
    EXPECT_TRUE(IsFree("a1"));
}

INSTANTIATE_TEST_SUITE_P(Looks, Generators, testing::Values("mailbox", "machine"));

/// Random taps and boosters among all of them. Every other round is left in mid-move.
}
}
