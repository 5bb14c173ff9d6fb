/*
 * Plays the puzzle as a program of its own and checks what a session gives its host, its mega
 * booster and the saved counters. The fixture starts the program, then binds a host into the
 * innermost container; that host keeps each result and answers the win screen with Continue, after
 * which the next level is loaded. The last test plays sessions over and over and compares the
 * counts of live objects and tasks.
 */
#include "puzzle/api/result_calculation.h"
#include "puzzle/game/auto_win_handler.h"
#include "puzzle/mock/mock_requests.h"
#include "puzzle/mock/mock_sequences.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "runtime/preferences.h"
#include "support/scenario.h"

namespace Mahjong {
namespace {

/// Stands where the game would: it sees each result and answers the win screen.
class Host : public APIHookBase, public IWinScreenRequest {
public:
    void RegisterDependency(IMahjongRegister& dependency) override { dependency.Register<IWinScreenRequest>(this); }
    Task<MahjongExitType> Request(Ref<SessionResult> result, Ref<APICompositeHooks>, CancellationToken) override {
        Results.push_back(result);
        return FromResult(MahjongExitType::Continue);
    }

    std::vector<Ref<SessionResult>> Results;
};

/// An active mega booster that writes down what becomes of its streak. A capital is a change that the player is shown.
class Totem : public Mock::MockMahjongMegaBoosterRequest {
public:
    Totem() { Currant = MegaBoosterType::Totem; }

    int HookOrder() const override { return 1; }
    void AddStreakCount(MegaBoosterType, bool quite) override { Changes += quite ? 'a' : 'A'; }
    void ResetStreak(MegaBoosterType, bool quite) override { Changes += quite ? 'r' : 'R'; }

    // One letter a call, in order, so a single string comparison checks the number, order and
    // visibility of the changes.
    std::string Changes;
};

class StandalonePuzzle : public Scenario {
protected:
    StandalonePuzzle() {
        Start({.Start = DriverOptions::Program::Puzzle});
        // The member initializer has already made _host when this body runs, and binding it here
        // puts it in place before a test starts its level.
        Pelagrin::Game::InnermostContainer()->BindInstance(_host);
    }

    void Restart() { Resolve<Mock::StandalonePuzzle>()->PlayLevel(Resolve<IMahjongLevelProvider>()->GetLevel()); }

    Ref<Host> _host = Make<Host>();
};

TEST_F(StandalonePuzzle, AWinIsCountedAndTheNextLevelFollows) {
    Restart();
    EXPECT_EQ(Do("play").At("result").AsString(), "won");
    Await("the result", [&] { return Preferences::GetInt("mock_level_number") > 0; });
    // The extra seconds give a win counted twice time to show up as 2.
    _driver->Wait(3);
    EXPECT_EQ(Preferences::GetInt("mock_level_number"), 1);
    EXPECT_EQ(Preferences::GetInt("mock_level_progress"), 1);
    EXPECT_EQ(Resolve<Mock::MockSequence>()->LevelMeta.Name, "L2");
    const SessionResult& result = *_host->Results.at(0);
    int triplets = 0;
    for (const auto& [look, count] : result.CollectedEntity)
        triplets += count;
    // Each collected set is three chips: a level of 36 chips must report counts that add up to 12.
    EXPECT_EQ(triplets * 3, result.Payload->LevelData.LevelMeta.ChipsCount);
}

TEST_F(StandalonePuzzle, AnActiveMegaBoosterAddsAnEighthSlotAndAWinGivesItsStreakBack) {
    const auto totem = Make<Totem>();
    Pelagrin::Game::InnermostContainer()->BindInstance(totem).As<IAPIHook>();
    Restart();
    _driver->Wait(8);
    EXPECT_EQ(Do("board").At("slots").AsInt(), 8);
    EXPECT_EQ(totem->Changes, "r");

    Game::AutoWinHandler::Instance()->Request();
    Await("the win", [&] { return !_host->Results.empty(); });
    EXPECT_THAT(totem->Changes, testing::StartsWith("raaaaaaaaaaA"));
}

TEST_F(StandalonePuzzle, SessionsLeaveNothingBehind) {
    const auto playAWhile = [&] {
        Restart();
        _driver->Wait(3);
        return std::pair(Object::LiveCount(), LiveTaskCount());
    };
    // The first round may create things that stay for good, so its counts are dropped and the
    // second round is the baseline for the fourth.
    playAWhile();
    const auto first = playAWhile();
    playAWhile();
    EXPECT_EQ(playAWhile(), first);
}

}
}
