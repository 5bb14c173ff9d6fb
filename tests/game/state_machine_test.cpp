#include "game/fsm/state_machine.h"

#include <gmock/gmock.h>

#include "runtime/loop.h"

namespace Pelagrin::Game::FSM {
namespace {

using testing::ElementsAre;

using Log = std::vector<std::string>;

/// What the test states are entered with: a number to tell the entries apart, and what a request holds.
struct Visit {
    int Number = 0;
    bool Restart = false;
    /// Counts what the request gave back when a newer one took its place.
    int* GivenBack = nullptr;
};

void GiveBack(Visit& visit) {
    if (visit.GivenBack)
        ++*visit.GivenBack;
}

bool StartsOver(const Visit& visit) {
    return visit.Restart;
}

struct TestState : IGameState<Visit> {
    Task<> Enter(Visit payload) override {
        Payloads.push_back(payload.Number);
        if (Journal)
            Journal->push_back(Name + " entered " + std::to_string(payload.Number));
        if (OnEnter)
            OnEnter();
        return Entry.GetTask();
    }
    Task<> Exit() override {
        if (Journal)
            Journal->push_back(Name + " exits, its entry " + (EntryToken().IsCancelled() ? "ended" : "going on"));
        return Leaving;
    }

    std::string Name;
    Log* Journal = nullptr;
    std::function<void()> OnEnter;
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
        _menu->Name = "menu";
        _level->Name = "level";
        _machine->Register({Make<Menu>(), _level, _menu});
        _machine->EnterState<Menu>(Visit{1});
    }
    void TearDown() override { Loop::Reset(); }

    /// The menu's exit waits until the returned source is set.
    CompletionSource<> HoldTheMenusExit() {
        CompletionSource<> exit;
        _menu->Leaving = exit.GetTask();
        return exit;
    }
    void Record() {
        _menu->Journal = &_journal;
        _level->Journal = &_journal;
        _machine->OnChangeState.Subscribe(_machine.Get(), [this](const Ref<IStateBase>& state) {
            _journal.push_back(std::string(state == _menu ? "menu" : "level") + " announced");
        });
    }

    Ref<StateMachine> _machine = Make<StateMachine>();
    Ref<Menu> _menu = Make<Menu>();
    Ref<Level> _level = Make<Level>();
    Log _journal;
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

    CompletionSource<> exit = HoldTheMenusExit();
    const Task<> change = _machine->EnterState<Level>(Visit{2});
    EXPECT_TRUE(_machine->CurrentState() == _menu);
    exit.TrySet();
    EXPECT_EQ(change.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(changes, 1);
}

TEST_F(States, AMissingStateOrAFailedExitLeavesTheCurrentOne) {
    EXPECT_THAT([&] { _machine->EnterState<Missing>(Visit{}).Result(); },
                testing::ThrowsMessage<std::exception>(testing::StrEq("State Missing not found.")));
    CompletionSource<> exit;
    exit.TryFail(std::make_exception_ptr(std::runtime_error("stuck")));
    _menu->Leaving = exit.GetTask();
    EXPECT_THROW(_machine->EnterState<Level>(Visit{2}).Result(), std::runtime_error);
    EXPECT_TRUE(_machine->CurrentState() == _menu);
    EXPECT_THAT(_level->Payloads, ElementsAre());
    _menu->Leaving = {};
    EXPECT_EQ(_machine->EnterState<Level>(Visit{3}).Status(), TaskStatus::Succeeded) << "The next change runs.";
}

// A request that an entry makes runs once the change that entered it has been announced; the state it leaves has its
// entry ended before its exit, and each entry has a scope of its own.
TEST_F(States, ChangesRunOneAtATimeAndEachEndsTheEntryItLeaves) {
    Record();
    const CancellationToken firstMenuEntry = _menu->EntryToken();
    _level->OnEnter = [this] { _machine->EnterState<Menu>(Visit{3}); };
    _machine->EnterState<Level>(Visit{2});
    EXPECT_THAT(_journal, ElementsAre("menu exits, its entry ended", "level entered 2", "level announced",
                                      "level exits, its entry ended", "menu entered 3", "menu announced"));
    EXPECT_TRUE(firstMenuEntry.IsCancelled());
    EXPECT_FALSE(_menu->EntryToken().IsCancelled()) << "The menu's new entry goes on.";
    EXPECT_TRUE(_machine->PreviousState() == _level);
}

struct Waits {
    const char* Case;
    std::vector<Visit> Requests;
    /// The entries made once the menu has exited, by number.
    std::vector<int> Entered;
    /// The requests that gave back what they held, by number.
    std::vector<int> GivenBack;
};

class WaitingRequests : public States, public testing::WithParamInterface<Waits> {};

// Requests made while the menu still exits: the first runs, and of those that wait for it the newest wins, but for a
// restart, which none takes the place of and which wins over the newer ones while it waits.
TEST_P(WaitingRequests, TheNewestWinsButForARestart) {
    CompletionSource<> exit = HoldTheMenusExit();
    std::map<int, int> givenBack;
    std::vector<Task<>> changes;
    for (Visit visit : GetParam().Requests) {
        visit.GivenBack = &givenBack[visit.Number];
        changes.push_back(visit.Restart ? _machine->EnterState<Menu>(visit) : _machine->EnterState<Level>(visit));
    }
    exit.TrySet();

    std::vector<int> entered = _level->Payloads;
    entered.insert(entered.end(), _menu->Payloads.begin() + 1, _menu->Payloads.end());
    std::ranges::sort(entered);
    EXPECT_EQ(entered, GetParam().Entered);
    std::vector<int> gaveBack;
    for (const auto& [number, count] : givenBack) {
        if (count > 0)
            gaveBack.push_back(number);
    }
    EXPECT_EQ(gaveBack, GetParam().GivenBack);
    for (size_t i = 0; i < changes.size(); ++i) {
        const bool ran = std::ranges::count(GetParam().Entered, GetParam().Requests[i].Number) > 0;
        EXPECT_EQ(changes[i].Status(), ran ? TaskStatus::Succeeded : TaskStatus::Cancelled) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, WaitingRequests,
    testing::Values(Waits{"one", {{2}}, {2}, {}}, Waits{"the last of three", {{2}, {3}, {4}}, {2, 4}, {3}},
                    Waits{"a restart among them", {{2}, {3, true}, {4}}, {2, 3}, {4}},
                    Waits{"a restart after a waiting one", {{2}, {3}, {4, true}, {5}}, {2, 4}, {3, 5}},
                    Waits{"two restarts", {{2}, {3, true}, {4}, {5, true}}, {2, 3, 5}, {4}}),
    [](const testing::TestParamInfo<Waits>& info) {
        std::string name = info.param.Case;
        std::ranges::replace(name, ' ', '_');
        return name;
    });

}
}
