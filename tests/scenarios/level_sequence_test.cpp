/*
 * Runs the game over an overlay folder that replaces its level lists with three short levels and
 * an endless list. The fixture writes the files, and a test may change them further before it
 * calls Start. The tests check that progress passes into the endless branch and that a broken
 * level is reported without costing an attempt.
 */
#include "puzzle/api/level_lists.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "support/scenario.h"

namespace Mahjong {
namespace {

/// The whole game, over a main sequence of three easy levels.
class ShortSequence : public Scenario {
protected:
    ShortSequence() {
        GlobalLevelContainer list;
        LocalLevelContainer sequence;
        for (const char* name : {"A", "B", "C"}) {
            // All three names share one level file, so only their place in the sequence tells them
            // apart.
            list.levelInfos.push_back({.Name = name, .GUID = name, .Path = "levels/main/001.json"});
            sequence.LevelSequence.push_back({name});
        }
        Write("levels/level_list.json", ToJsonText(list));
        Write("levels/sequence.json", ToJsonText(sequence));
        Write("levels/endless.json", R"({"LevelsInfo": [{}, {}]})");
    }
    // Ends the game before `_overlay` deletes its folder; the base class's driver would otherwise
    // outlive it.
    ~ShortSequence() override { _driver.reset(); }

    void Write(const char* file, std::string_view text) const { Files::WriteText(_overlay.Path() / file, text); }

    Files::TemporaryFolder _overlay;
};

TEST_F(ShortSequence, TheEndlessBranchFollowsAndSurvivesARestart) {
    Start({.Overlay = _overlay.Path()});
    for (int win = 0; win < 3; ++win) {
        AwaitState("MahjongState");
        _driver->Wait(3);
        EXPECT_EQ(Resolve<IMahjongProgress>()->GetLevelProgress(win).Attempts, 1);
        ASSERT_EQ(Do("play").At("result").AsString(), "won");
        _driver->Wait(1);
        _driver->Restart();
    }
    _driver->Wait(10);
    // Levels count from 0, so three wins lead to 3, just past the sequence.
    EXPECT_EQ(Resolve<ILevelNumberProvider>()->GetMahjongLevel(), 3);
    EXPECT_EQ(Resolve<IMahjongSequenceManager>()->GetActualProgressBranch(), SequenceBranch::Infinity);
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

TEST_F(ShortSequence, AFaultyLevelCostsNoAttempt) {
    Write("levels/main/001.json", "{}");
    Start({.Overlay = _overlay.Path()});
    _driver->Wait(20);
    EXPECT_EQ(Pelagrin::Game::DescribeGame().State, "GameState");
    EXPECT_EQ(Resolve<IMahjongProgress>()->GetLevelProgress(0).Attempts, 0);
    EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr("it has no stage")));
}

}
}
