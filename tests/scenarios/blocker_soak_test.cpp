/*
 * Plays generated levels on a running game, one parameterized test per recipe, and fails on a
 * board that gets stuck, breaks a rule or logs an error. A seed draws one level text, which is
 * started, played for a few deeds, sometimes left through the settings, and then started again and
 * played until it is over. A deed is a booster, a stray tap or a move, followed by some frames,
 * now and then a check of the resting board, and a look at the error log. The helpers report
 * trouble by throwing, and the test turns that into a failure of the seed.
 */
#include "puzzle/api/tutorial_types.h"
#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "puzzle_scenario.h"
#include "random_board.h"
#include "runtime/files.h"

#include <cstdlib>
#include <numeric>

namespace Mahjong::Mechanics {
namespace {

using enum MechanicsTypes;

// The name also becomes the test's name, through PrintTo, so it must be unique and made of
// letters, digits or underscores. Its characters go into the random seed as well, so renaming a
// recipe changes the boards it draws.
struct Recipe {
    std::string Name;
    std::vector<MechanicsTypes> Mechanics;
    CollectMechanics Creatures = CollectMechanics::None;
    /// How many of the mechanics a board draws; 0 is all.
    int Choose = 0;
    std::string GeneratorLook = "mailbox";
};

void PrintTo(const Recipe& recipe, std::ostream* out) {
    *out << recipe.Name;
}

std::vector<Recipe> Recipes() {
    const std::vector every{Ice,      Stone,   Jelly,  QuestionBox, Grass, Chain,     Lock,     Rockets,
                            Artifact, Curtain, Clouds, Gull,        Map,   BubbleGum, Generator};
    std::vector<Recipe> recipes{{.Name = "Machine", .Mechanics = {Generator, Rockets}, .GeneratorLook = "machine"},
                                {"Frogs", {Rockets}, CollectMechanics::Frogs},
                                {"Bubbles", {Rockets}, CollectMechanics::Bubbles},
                                {"Flowers", {Rockets}, CollectMechanics::Flowers},
                                {"Owls", {Rockets}, CollectMechanics::Owls},
                                {"KeysUnderIce", {Lock, Artifact, Ice, Chain}},
                                {"GullsAmongHolders", {Gull, Lock, BubbleGum, Map, Generator}},
                                {"RocketsAmongHolders", {Rockets, Artifact, BubbleGum, Map, Generator}},
                                {"AnyThree", every, CollectMechanics::Tiles, 3},
                                {"AnySix", every, CollectMechanics::Frogs, 6},
                                {"AnyNine", every, CollectMechanics::Flowers, 9, "machine"}};
    for (const MechanicsTypes mechanic : every)
        recipes.push_back({ToString(mechanic), {mechanic}});
    return recipes;
}

// An unset variable gives the fallback; text that is not a number reads as 0, which for SOAK_SEEDS
// means that no seed is played.
int Setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

/// Plays random boards with random taps and boosters. It leaves each in mid-play, and then plays it again to the end.
/// SOAK_SEEDS and SOAK_FIRST_SEED make a longer run, or repeat one seed.
class BlockerSoak : public PuzzleScenario, public testing::WithParamInterface<Recipe> {
protected:
    void PlaySeed(int seed) {
        // The value is seed * 10000 plus the character codes of the name: those of "Owls" add up
        // to 421, so seed 2 gives 20421. Boot comes after this because the driver's own seed is
        // drawn from the same generator.
        _chance.Seed(std::accumulate(GetParam().Name.begin(), GetParam().Name.end(), seed * 10000));
        Boot();
        const std::string level = DrawLevel();
        StartLevel(*_driver, "L5", level);
        PlayFor(_chance.Range(0, 15));
        if (!IsOver() && OneIn(2))
            LeaveBySettings();
        // The same text on the same driver, with no reboot between, so whatever the first session
        // left behind meets the second.
        StartLevel(*_driver, "L5", level);
        PlayFor(MostDeeds);
        ASSERT_TRUE(IsOver()) << "It does not end.";
        _driver->Wait(1);
    }

private:
    static constexpr int MostDeeds = 1000;
    /// Longer than any booster, volley or change of stage, and the showstopper after it.
    static constexpr int PatienceSeconds = 20;

    void Boot() {
        Files::WriteText(_overlay.Path() / "puzzle/blockers/generator/view.config.json",
                         R"({"$type": "BlockersViewConfig", "pairs": [{"Mechanic": "Generator", "Prefab": ")" +
                             ("puzzle/blockers/generator/" + GetParam().GeneratorLook) + "\"}]}");
        _driver.reset();
        Start({.Start = DriverOptions::Program::Puzzle,
               .Overlay = _overlay.Path(),
               .Seed = _chance.NextBits(),
               .BeforeLaunch = [] {
                   Preferences::SetInt("mock_level_number", 20);
                   Preferences::SetInt("mock_slots_mechanic", static_cast<int>(GetParam().Creatures));
               }});
    }

    std::string DrawLevel() {
        const auto level = Make<MahjongLevel>();
        for (int stages = OneIn(4) ? 2 : 1; stages > 0; --stages) {
            // A copy, since shuffling and cutting must not touch the recipe, which later stages
            // and seeds use again. With Choose at 3, the first three of the shuffled list remain.
            // Choose must not exceed the list's size, or resize would pad it with
            // value-initialized mechanics.
            std::vector<MechanicsTypes> mechanics = GetParam().Mechanics;
            _chance.Shuffle(mechanics);
            if (GetParam().Choose > 0)
                mechanics.resize(GetParam().Choose);
            level->Stages.push_back(RandomBoard::Draw(mechanics, _chance));
        }
        return ToJsonText(level);
    }

    void PlayFor(int deeds) {
        AnswerByScript();
        // Boosters hide standstills, so half the games do without.
        const bool boosters = OneIn(2);
        for (; deeds > 0 && !IsOver(); --deeds) {
            _answers->Continues = !OneIn(4);
            // With boosters, a deed is a booster in 1 of 4 cases, a stray tap in 3/4 * 1/5 = 15%
            // and a move in the other 60%; without them it is 20% and 80%.
            if (boosters && OneIn(4))
                Use(_chance.Pick(Pelagrin::Boosters));
            else if (OneIn(5))
                TapAnywhere();
            else
                MakeAMove();
            _driver->RunFrames(OneIn(2) ? _chance.Range(0, 6) : _chance.Range(6, 40));
            if (OneIn(15))
                RestAndInspect();
            if (const std::vector<std::string> errors = _driver->TakeErrors(); !errors.empty())
                throw std::runtime_error("An error was logged: " + errors.front());
        }
    }

    /// On a covered or blocked tile, or on a creature.
    void TapAnywhere() {
        if (const ChipList tiles = TilesOnField(); !tiles.empty() && !OneIn(4))
            _driver->TapAt(TapPointOf(*_chance.Pick(tiles)));
        else
            _driver->TapAt({_chance.Range(100.f, 980.f), _chance.Range(1450.f, 1600.f)});
    }

    /// Knows nothing of the blockers' rules: it taps what is uncovered until a tile leaves the field.
    void MakeAMove() {
        const auto deadline = _driver->FrameCount() + PatienceSeconds * Driver::FramesPerSecond;
        while (!IsOver()) {
            ChipList tiles = IsTurnOpen() ? TilesOnField() : ChipList();
            _chance.Shuffle(tiles);
            for (const Handle<IChip>& tile : tiles) {
                // The list is a snapshot: an earlier tap of this pass may have taken the tile, so
                // its presence is checked before it is read.
                if (!IsOnField(tile) || tile->Overlap())
                    continue;
                _driver->TapAt(TapPointOf(*tile));
                // A tap that a blocker refuses leaves the tile in place, and the loop goes on to
                // the next one.
                if (!IsOnField(tile))
                    return;
            }
            if (_driver->FrameCount() > deadline)
                throw std::runtime_error("There is no move, win or loss." + DescribeBoard());
            _driver->Wait(0.1);
        }
    }

    void RestAndInspect() {
        const auto waitsForAMove = [] { return IsOver() || IsTurnOpen(); };
        // Rest means that the turn stays open, or the game over, for 2.5 seconds on end: when the
        // state lapses within that time, the wait starts over.
        do {
            Await("a turn", waitsForAMove);
        } while (_driver->WaitUntil(std::not_fn(waitsForAMove), 2.5));
        if (IsOver())
            return;

        const Ref<BlockersLocator> locator = InSession<BlockersLocator>();
        // Tiles leave in threes, so the row and the field together must hold a multiple of three
        // of each type: 1 in the row and 5 on the field pass, 1 and 3 do not.
        std::map<std::string, int> counts;
        for (const Handle<IChip>& tile : InSession<IChipCollector>()->Hand())
            ++counts[tile->Type];
        for (const Handle<IChip>& tile : TilesOnField()) {
            ++counts[tile->Type];
            const bool inABox = std::ranges::any_of(locator->GetBlockers(tile),
                                                    [](const auto& blocker) { return blocker->Type() == Generator; });
            Require(tile->Root().IsActive() || inABox, tile->Guid.Value + " is hidden.");
            Require(glm::distance(tile->Position(), tile->RootPosition) < 0.1f || IsOnAReturnPlace(*tile),
                    tile->Guid.Value + " is astray.");
        }
        for (const auto& [type, count] : counts)
            Require(count % 3 == 0, Format("There are {0} of {1}.", count, type));
        for (const MechanicsTypes type : EnumValues<MechanicsTypes>()) {
            for (const Ref<IBlocker>& blocker : locator->GetBlockers(type))
                Require(IsOnField(blocker->Target()), ToString(type) + " has outlived its tile.");
        }
    }

    /// The answer comes while a move is still playing.
    void LeaveBySettings() {
        const Ref<SessionResult> result = PuzzleResult();
        _answers->Continues = true;
        RestAndInspect();
        if (IsOver())
            return;
        _driver->Tap("Gear");
        _driver->Wait(0.6);
        _driver->Tap("Exit");
        // When Use fails, a move takes its place; either way the question about the exit stays
        // unanswered until the TrySet below.
        if (!Use(_chance.Pick(Pelagrin::Boosters)))
            MakeAMove();
        _driver->RunFrames(_chance.Range(0, 60));
        _answers->Exit->Answer.TrySet(true);
        Await("the exit", [&] { return result->ResultType != SessionResultType::None; });
        _driver->Wait(1);
    }

    static bool IsOver() { return PuzzleResult()->ResultType != SessionResultType::None; }
    static bool IsOnAReturnPlace(const IChip& tile) { return tile.Position().y < -4.5f; }
    // Each call takes a number from _chance, so adding, dropping or reordering calls changes
    // everything a given seed does afterwards.
    bool OneIn(int odds) { return _chance.Range(0, odds) == 0; }

    // Throws instead of using ASSERT, which would return only from the helper it stands in; the
    // exception ends the whole seed.
    static void Require(bool holds, const std::string& complaint) {
        if (!holds)
            throw std::runtime_error(complaint + DescribeBoard());
    }

    static std::string DescribeBoard() {
        std::string text = Format("\nRow \"{0}\", turn {1}", Row(), IsTurnOpen() ? "open" : "closed");
        for (const Handle<IChip>& tile : TilesOnField()) {
            text += Format("\n{0} {1} at {2}, {3} on layer {4}{5}{6}", tile->Guid.Value, tile->Type, tile->Position().x,
                           tile->Position().y, tile->Layer(), tile->Overlap() ? " covered" : "",
                           tile->IsBlocked ? " blocked" : "");
            for (const Ref<IBlocker>& blocker : InSession<BlockersLocator>()->GetBlockers(tile))
                text += " " + ToString(blocker->Type());
        }
        return text;
    }

    Random _chance;
    Files::TemporaryFolder _overlay;
};

TEST_P(BlockerSoak, AlwaysHasAMoveAWinOrALoss) {
    const int first = Setting("SOAK_FIRST_SEED", 0);
    for (int seed = first; seed < first + Setting("SOAK_SEEDS", 1); ++seed) {
        SCOPED_TRACE(Format("SOAK_FIRST_SEED={0}", seed));
        EXPECT_NO_THROW(PlaySeed(seed));
        // Catches what was logged after the last look in PlayFor, such as during the final wait.
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, BlockerSoak, testing::ValuesIn(Recipes()), testing::PrintToStringParamName());

}
}
