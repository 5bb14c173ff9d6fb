/*
 * Checks where a turn's input comes from and what may hold it back: mechanics, kept actions,
 * boosters and the input mask. The fixture puts a test mechanic into a child of the board's
 * container and builds the input over it. Tests then ask for a turn and look at whether its task
 * is done and which type it answers.
 */
#include "board_fixture.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/game/input.h"
#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/mechanic_action.h"

namespace Mahjong {
namespace {

using namespace Mechanics;
using Game::InputType;

struct Rockets : MechanicActionBase {
    bool Ready = false;

    ActionTypes Type() const override { return ActionTypes::Fireworks; }
    Task<> Execute(CancellationToken) override { return {}; }
    // The flag is cleared as it is read, so one Ready gives one pick and the following wait passes
    // on to other sources.
    void ActionAwaited() override {
        if (std::exchange(Ready, false))
            PickAction();
    }
};

struct Gift : IMahjongAction {
    Task<> Execute(CancellationToken) override { return {}; }
};

struct BombBrake : IBoosterAwaiterItem {
    // Left open until the test settles it, so a wait on this blocker lasts as long as the test
    // wants.
    CompletionSource<> Settled;

    std::vector<BoosterType> BoosterTypes() const override { return {BoosterType::Bomb}; }
    Task<> Wait() override { return Settled.GetTask(); }
};

class TurnSources : public BoardFixture {
protected:
    TurnSources() {
        _turns->BindInstance(_rockets).As<IMechanicObserver>();
        _turns->Bind<AutoActionCreator>();
        _turns->Bind<MechanicsActionComposite>();
        // The input is made last, when the mechanic and the action services it may ask for are
        // bound.
        _input = _turns->Instantiate<Game::MahjongInput>();
    }

    Ref<Container> _turns = _instance.Container->CreateChild();
    Ref<Rockets> _rockets = _turns->New<Rockets>();
    Ref<Game::IMahjongInput> _input;
};

TEST_F(TurnSources, AKeptActionWaitsForAMechanicThatIsReady) {
    _rockets->Ready = true;
    _turns->Resolve<IMahjongActionService>()->Pass<Gift>();

    // The gift was passed already, yet the mechanic goes first; the gift comes second, and the
    // third turn finds nothing and stays open.
    EXPECT_EQ(_input->GetInput({}).Result().Type, InputType::Mechanic);
    EXPECT_EQ(_input->GetInput({}).Result().Type, InputType::Action);
    EXPECT_FALSE(_input->GetInput({}).IsDone());
}

TEST_F(TurnSources, AMoveThatIsNotAllowedEndsTheTurnEmpty) {
    const Ref<IBoosterManager> boosters = _turns->Resolve<IBoosterManager>();
    const auto shuffle = [&] {
        // The turn must be waiting before the booster is activated, as the activation is what ends
        // it.
        const Task<Game::InputResult> move = _input->GetInput({});
        boosters->TryActivate(BoosterType::Shuffle);
        return move.Result().Type;
    };
    Game::InputScope tapsOnly(_input, Game::InputMask::Get({InputType::Chip}));
    EXPECT_EQ(shuffle(), InputType::None);
    // Ended by hand before its block closes, so that the same move can be tried without the mask.
    tapsOnly.Dispose();
    EXPECT_EQ(shuffle(), InputType::Booster);
}

TEST_F(TurnSources, ABlockerHoldsBackOnlyItsOwnBoostersAndOnlyInItsStage) {
    const Ref<BoosterAwaiterService> awaiter = _turns->Resolve<BoosterAwaiterService>();
    const auto brake = Make<BombBrake>();
    awaiter->Add(brake);
    const Task<> bomb = awaiter->Wait(BoosterType::Bomb);
    EXPECT_FALSE(bomb.IsDone());
    EXPECT_TRUE(awaiter->Wait(BoosterType::Shuffle).IsDone());

    awaiter->DisposeStage();
    EXPECT_TRUE(awaiter->Wait(BoosterType::Bomb).IsDone());
    // The wait begun before the stage was disposed still hangs on its blocker and ends only with
    // it; new waits no longer see it.
    brake->Settled.TrySet();
    EXPECT_TRUE(bomb.IsDone());
}

}
}
