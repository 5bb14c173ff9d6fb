#include "core/solo/solo_thread.h"

#include <gmock/gmock.h>

#include "runtime/container.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Core::Solo {
namespace {

using testing::ElementsAre;

struct Customer : virtual Object {
    Task<> HoldForEver() {
        const SoloControl turn = co_await Gate->ScheduleSolo();
        co_await Delay(1e6f);
    }

    Inject<ISoloThread> Gate;
};

class Gate : public testing::Test {
protected:
    void SetUp() override {
        SoloInstaller::Install(*_container);
        _gate = _container->Resolve<ISoloThread>();
    }
    void TearDown() override { Loop::Reset(); }

    SoloAction Note(std::string name, Task<> work = {}) {
        return [=, this](CancellationToken token) {
            _ran.push_back(name + (token.IsCancelled() ? " cancelled" : ""));
            return work;
        };
    }

    Ref<Container> _container = Container::CreateRoot();
    Ref<ISoloThread> _gate;
    std::vector<std::string> _ran;
    Diagnostics::ErrorRecorder _log;
};

TEST_F(Gate, ServesInOrderWithoutFallingIdleInBetween) {
    _gate->OnBecameIdle.Subscribe(_gate.Get(), [this] { _ran.push_back("idle"); });
    SoloControl first = _gate->ScheduleSolo().Result();
    CompletionSource<> slow;
    CancellationSource cancelled;
    cancelled.Cancel();
    _gate->ScheduleSolo(Note("slow", slow.GetTask()), {});
    _gate->ScheduleSolo(Note("last"), cancelled.Token());
    EXPECT_FALSE(_gate->TrySolo(Note("refused")));

    first.Dispose();
    first.Dispose();
    EXPECT_THAT(_ran, ElementsAre("slow"));
    slow.TryFail(std::make_exception_ptr(std::runtime_error("broken")));
    EXPECT_THAT(_ran, ElementsAre("slow", "last cancelled", "idle"));
    Loop::RunFrame();
    EXPECT_THAT(_log.Errors(), ElementsAre(testing::HasSubstr("broken")));
}

TEST_F(Gate, BreakingTheScheduleCancelsTheLineButNotTheHold) {
    CompletionSource<> work;
    CancellationToken given;
    EXPECT_TRUE(_gate->TrySolo([&](CancellationToken token) { return given = token, work.GetTask(); }));
    const Task<SoloControl> waiter = _gate->ScheduleSolo();
    _gate->ScheduleSolo(Note("dropped"), {});

    _gate->BreakSchedule();
    EXPECT_TRUE(given.IsCancelled());
    EXPECT_EQ(waiter.Status(), TaskStatus::Cancelled);
    EXPECT_TRUE(_gate->IsBusy());
    work.TrySet();
    EXPECT_TRUE(_gate->TrySolo(Note("afresh")));
    EXPECT_THAT(_ran, ElementsAre("afresh"));
    EXPECT_THAT(_log.Errors(), ElementsAre());
}

TEST_F(Gate, AHolderAndAWaiterWhoseScopeClosesDoNotBlockIt) {
    const Ref<Container> session = _container->CreateChild();
    session->Instantiate<Customer>()->HoldForEver();
    session->Instantiate<Customer>()->HoldForEver();
    _gate->ScheduleSolo(Note("survivor"), {});
    session->Dispose();
    Loop::RunFrame();
    EXPECT_THAT(_ran, ElementsAre("survivor"));
    EXPECT_FALSE(_gate->IsBusy());
}

}
}
