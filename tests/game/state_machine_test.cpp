#include "game/fsm/state_machine.h"

#include <gmock/gmock.h>

#include "runtime/loop.h"

namespace Pelagrin::Game::FSM {
namespace {

using testing::ElementsAre;

struct TestState : IGameState<int> {
    Task<> Enter(int payload) override {
        Payloads.push_back(payload);
        return Entry.GetTask();
    }
    Task<> Exit() override { return Leaving; }

    std::vector<int> Payloads;
    CompletionSource<> Entry;
    Task<> Leaving;
};

struct Menu : TestState {};
struct Level : TestState {};
struct Missing;

class States : public testing::Test {
protected:
    void SetUp() override {
        _machine->Register({Make<Menu>(), _level, _menu});
        _machine->EnterState<Menu>(1);
    }
    void TearDown() override { Loop::Reset(); }

    Ref<StateMachine> _machine = Make<StateMachine>();
    Ref<Menu> _menu = Make<Menu>();
    Ref<Level> _level = Make<Level>();
};

TEST_F(States, AChangeWaitsForTheExitButNotForTheEntry) {
    EXPECT_THAT(_menu->Payloads, ElementsAre(1));
    EXPECT_FALSE(_machine->PreviousState());
    int changes = 0;
    _machine->OnChangeState.Subscribe(_machine.Get(), [&](const Ref<IStateBase>& state) {
        ++changes;
        EXPECT_TRUE(state == _level && _machine->PreviousState() == _menu);
        EXPECT_THAT(_level->Payloads, ElementsAre(2));
    });

    CompletionSource<> exit;
    _menu->Leaving = exit.GetTask();
    const Task<> change = _machine->EnterState<Level>(2);
    EXPECT_TRUE(_machine->CurrentState() == _menu);
    exit.TrySet();
    EXPECT_EQ(change.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(changes, 1);
}

TEST_F(States, AMissingStateOrAFailedExitLeavesTheCurrentOne) {
    EXPECT_THAT([&] { _machine->EnterState<Missing>(0).Result(); },
                testing::ThrowsMessage<std::exception>(testing::StrEq("State Missing not found.")));
    CompletionSource<> exit;
    exit.TryFail(std::make_exception_ptr(std::runtime_error("stuck")));
    _menu->Leaving = exit.GetTask();
    EXPECT_THROW(_machine->EnterState<Level>(2).Result(), std::runtime_error);
    EXPECT_TRUE(_machine->CurrentState() == _menu);
    EXPECT_THAT(_level->Payloads, ElementsAre());
}

}
}
