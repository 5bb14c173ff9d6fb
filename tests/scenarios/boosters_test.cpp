/*
 * Plays the boosters on small boards written as strings of letters and checks where tiles land,
 * what the slot row keeps and what the effects show. A test opens a board, moves tiles into the
 * row with Take or AddChip, then calls Use, whose result says whether the booster was accepted.
 * Checks made before AwaitTurn look at the middle of an effect, those after it at the settled
 * board.
 */
#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle_scenario.h"

namespace Mahjong {
namespace {

using Booster = PuzzleScenario;

// The height at which tiles taken back from the row stand, at x -1.5, 0 and 1.5. A second tile on
// a place lies 0.05 higher.
constexpr float ReturnY = -5.25f;

TEST_F(Booster, TheGloveReturnsTheLastTileToTheMiddlePlace) {
    Open("AAABBB");
    // With an empty row there is no tile to give back, so both boosters refuse.
    EXPECT_FALSE(Use(BoosterType::Glove));
    EXPECT_FALSE(Use(BoosterType::Boomerang));

    // The row groups equal tiles, so A, B, A stands as AAB. The glove goes by the order of taking
    // and returns the second A, not the B at the end.
    const Handle<IChip> last = Take("ABA");
    ASSERT_TRUE(Use(BoosterType::Glove));
    // While one booster runs, another is refused.
    EXPECT_FALSE(Use(BoosterType::Shuffle));
    const Handle<Node> hand = FindVisible("GloveEffect/Rig")->Parent();
    EXPECT_EQ(Vec2(hand->Position()), Vec2(0));
    AwaitTurn();
    EXPECT_EQ(Row(), "AB");
    EXPECT_TRUE(RowIsAtRest());
    EXPECT_TRUE(IsAt(last, {0, ReturnY}));
    EXPECT_FALSE(IsVisible("GloveEffect/Rig"));
    EXPECT_EQ(Vec2(hand->Position()), Vec2(0, -13));

    _driver->TapAt(TapPointOf(*last));
    EXPECT_EQ(Row(), "AAB");
}

// From ABCDE the first throw returns C, D and E to x -1.5, 0 and 1.5. The second returns A and B
// on top of C and D, so E stays uncovered.
TEST_F(Booster, TheBoomerangMovesThreeTilesAtItsHitAndStacksThem) {
    Open("ABCDEFABCDEFABCDEF");
    Take("ABCDE");
    const ChipList row = InSession<IChipCollector>()->Hand();
    ASSERT_TRUE(Use(BoosterType::Boomerang));
    _driver->Wait(0.7);
    EXPECT_EQ(Row(), "ABCDE");
    AwaitTurn();
    EXPECT_EQ(Row(), "AB");
    EXPECT_TRUE(IsAt(row[2], {-1.5f, ReturnY}));
    EXPECT_TRUE(IsAt(row[4], {1.5f, ReturnY}));

    ASSERT_TRUE(Use(BoosterType::Boomerang));
    AwaitTurn();
    EXPECT_TRUE(IsAt(row[0], {-1.5f, ReturnY + 0.05f}));
    EXPECT_TRUE(row[2]->Overlap());
    EXPECT_FALSE(row[4]->Overlap());
}

TEST_F(Booster, WithFullReturnPlacesNothingIsTakenBack) {
    Open(std::string(63, 'A'));
    // The list is taken once, so the indexes below keep naming tiles not yet used, whatever has
    // been returned since.
    const ChipList tiles = TilesOnField();
    const Ref<IChipCollector> row = InSession<IChipCollector>();
    // Two at a time, so that three A never meet in the row as a triplet. Thirty throws return 60
    // tiles and fill the places.
    for (int index = 0; index < 60; index += 2) {
        row->AddChip(tiles[index]);
        row->AddChip(tiles[index + 1]);
        ASSERT_TRUE(Use(BoosterType::Boomerang));
        AwaitTurn();
    }
    row->AddChip(tiles[60]);
    EXPECT_FALSE(Use(BoosterType::Glove));
    EXPECT_FALSE(Use(BoosterType::Boomerang));
}

TEST_F(Booster, TheShuffleKeepsPlacesCoveringTheRowAndEachTypesCount) {
    Do("level levels/main/010.json");
    AwaitTurn();
    _driver->TapAt(TapPointOf(*TilesOnField().front()));
    // Read with one tile already in the row, so the comparison of rows has something to compare.
    const Json before = Do("board");
    ASSERT_TRUE(Use(BoosterType::Shuffle));
    _driver->Wait(1);
    EXPECT_TRUE(std::ranges::all_of(TilesOnField(), [](const Handle<IChip>& tile) { return tile->Overlap(); }));
    AwaitTurn();
    const Json after = Do("board");

    const auto column = [](const Json& board, std::string_view name) {
        std::vector<std::string> values;
        for (const Json& tile : board.At("tiles").Items())
            values.push_back(tile.At(name).Dump());
        return values;
    };
    for (const char* kept : {"guid", "x", "y", "layer", "free"})
        EXPECT_EQ(column(after, kept), column(before, kept)) << kept;
    EXPECT_EQ(after.At("row").Dump(), before.At("row").Dump());
    EXPECT_NE(column(after, "type"), column(before, "type"));
    EXPECT_THAT(column(after, "type"), testing::UnorderedElementsAreArray(column(before, "type")));
}

TEST_F(Booster, AShuffledTileCirclesClockwise) {
    Open("AAA");
    const Handle<IChip> tile = TilesOnField().front();
    ASSERT_TRUE(Use(BoosterType::Shuffle));
    const Vec2 center = FindVisible("ShuffleEffect/Rig")->Position();
    float degreesOnTheCircle = 0;
    // Sums the signed angle between frames while the tile keeps near radius 3.5; the way in and
    // out is not counted. From (3.5, 0) to (0, -3.5) gives -90 degrees, so clockwise is negative.
    for (Vec2 last(0); !IsTurnOpen(); _driver->RunFrames(1)) {
        const Vec2 now = tile->Position() - center;
        if (std::abs(glm::length(now) - 3.5f) < 0.31f && std::abs(glm::length(now) - glm::length(last)) < 0.05f)
            degreesOnTheCircle += std::atan2(last.x * now.y - last.y * now.x, glm::dot(last, now)) * RadiansToDegrees;
        last = now;
    }
    EXPECT_NEAR(degreesOnTheCircle, -270, 45);
}

TEST_F(Booster, TheBombsBlastShakesTheCameraAndLiftsTheDimming) {
    Open("AAABBBCCC");
    const Vec3 cameraAtRest = Camera::Main()->GetNode().Position();
    ASSERT_TRUE(Use(BoosterType::Bomb));
    _driver->Wait(0.1);
    const Handle<SkeletonAnimation> bomb = FindVisible("BombEffect/Rig")->GetComponent<SkeletonAnimation>();
    // At 1.25 s the blast has not begun; at 1.35 s it has.
    _driver->Wait(1.15);
    EXPECT_NE(bomb->State().GetCurrent(0)->Name(), "blast");
    _driver->Wait(0.1);
    EXPECT_EQ(bomb->State().GetCurrent(0)->Name(), "blast");
    EXPECT_NE(Do("tree BombEffect/Shadow").At("nodes").Dump(), "[]");

    Await("the shake", [&] { return Camera::Main()->GetNode().Position() != cameraAtRest; }, 2);
    _driver->Wait(1);
    EXPECT_EQ(Camera::Main()->GetNode().Position(), cameraAtRest);
    EXPECT_EQ(Do("tree BombEffect/Shadow").At("nodes").Dump(), "[]");
}

TEST_F(Booster, TheBombTakesATypeFromTheRowAndSparesFireworks) {
    Open("!!!AAABBB");
    Take("AA");
    ASSERT_TRUE(Use(BoosterType::Bomb));
    _driver->Wait(0.25);
    EXPECT_FLOAT_EQ(FindVisible("BombEffect/Rig")->LocalScale().x, 1.55f);
    AwaitTurn();
    EXPECT_EQ(Row(), "");
    EXPECT_EQ(LettersOf(TilesOnField()), "!!!");

    ASSERT_TRUE(Use(BoosterType::Bomb));
    AwaitResult(SessionResultType::Success);
    EXPECT_EQ(PuzzleResult()->BoostersResult.BombSpent, 2);
    EXPECT_THAT(PuzzleResult()->CollectedEntity.Values(), testing::ElementsAre(1, 1, 1));
}

TEST_F(Booster, AReturnStackSinksIntoTheGapOfABombedTile) {
    Open("AAABBB!!!");
    Take("ABB");
    Use(BoosterType::Boomerang);
    AwaitTurn();
    // The firework lands on the A at x -1.5. The bomb then takes that A, and the firework sinks
    // from layer 1 to 0.
    const Handle<IChip> top = Take("!");
    Use(BoosterType::Boomerang);
    AwaitTurn();
    ASSERT_EQ(top->Layer(), 1);

    Use(BoosterType::Bomb);
    AwaitTurn();
    _driver->Wait(0.5);
    EXPECT_EQ(top->Layer(), 0);
    EXPECT_TRUE(IsAt(top, {-1.5f, ReturnY}));
}

}
}
