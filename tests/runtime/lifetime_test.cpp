/*
 * Exercises object lifetimes, events, coroutine tasks, frame shares and dependency containers
 * together, because each decides when another may still run. Tests drive the loop by hand with
 * RunFrames and write what happened into a Log, so a comparison checks both which steps ran and
 * their order. Actor supplies the coroutines, and the small structs further down supply bindings
 * for the containers. The fixture resets the loop before each test and afterwards checks that no
 * task, object or untaken error is left. Counting pieces in FrameShare is a global switch, so a
 * test that turns it on turns it off again.
 */
#include "runtime/container.h"
#include "runtime/diagnostics.h"
#include "runtime/streams.h"

#include <gmock/gmock.h>

namespace Pelagrin {
namespace {

using Log = std::vector<std::string>;

/// Every test must leave the counts of objects and tasks where it found them.
class Lifetimes : public testing::Test {
protected:
    void SetUp() override {
        // Reset comes before the count, so that anything it frees isn't part of the number that
        // TearDown compares with.
        Loop::Reset();
        _objects = Object::LiveCount();
    }
    void TearDown() override {
        // One more frame lets work put off to a frame's end finish before the counts are read. A
        // test that expects errors has to take them itself, or the last check here fails.
        Loop::RunFrame();
        EXPECT_EQ(LiveTaskNames(), Log{});
        EXPECT_EQ(Object::LiveCount(), _objects);
        EXPECT_EQ(_errors.Take(), Log{});
    }
    static void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            Loop::RunFrame();
    }

    Diagnostics::ErrorRecorder _errors;

private:
    size_t _objects = 0;
};

struct Actor : virtual Object {
    // Leaves one of three traces: the name when the task succeeds, the name with "cancelled" when
    // the awaited task was cancelled, and nothing when this coroutine itself is stopped at its
    // wait. The log is held by pointer and must outlive the task; the name is copied into the
    // coroutine.
    Task<> Await(Task<> task, Log* log, std::string name) {
        try {
            co_await task;
            log->push_back(name);
        } catch (const OperationCancelled&) {
            log->push_back(name + " cancelled");
        }
    }
    Task<> CloseOwnScope(Log* log) {
        // Runs when the coroutine is destroyed as well as when it returns, so "tidied" appears
        // although the last line of the body is never reached.
        Finally tidy([log] { log->push_back("tidied"); });
        // Waiting first lets the caller attach other waiters to the task before the scope closes.
        co_await NextFrame();
        Home->Dispose();
        co_await NextFrame();
        log->push_back("outlived its scope");
    }
    /// Stops where it waits once `ends` is cancelled.
    Task<> WaitUntilEnded(Task<> task, CancellationToken ends, Log* log, std::string name) {
        // Only registers the token: even with one cancelled already, the body runs on to its next
        // wait and stops there. Being stopped is no exception inside the coroutine, so the catch
        // below doesn't run, but destructors do.
        co_await EndsWith(ends);
        Finally tidy([log, name] { log->push_back(name + " tidied"); });
        try {
            co_await task;
            log->push_back(name);
        } catch (const OperationCancelled&) {
            log->push_back(name + " caught");
        }
    }
    Task<int> Fail() {
        // The failure comes a frame after the call has returned, so a caller has time to combine
        // the task or drop it.
        co_await NextFrame();
        throw std::runtime_error("broken");
    }

    // Filled in by a container, so CloseOwnScope needs an Actor that was made by one or injected
    // into.
    Inject<Container> Home;
    int Hits = 0;
};

TEST_F(Lifetimes, AnObjectMayDropItsLastReferenceInItsOwnHandler) {
    Event<int> event;
    Ref<Actor> actor = Make<Actor>();
    Handle<Actor> watch = actor;
    // The handler clears the only strong reference and then writes through a raw pointer, so the
    // event must keep its subscriber alive until the handler returns. Afterwards the handle reads
    // false, and using it throws instead of touching freed memory.
    event.Subscribe(actor.Get(), [&actor, self = actor.Get()](int amount) {
        actor = nullptr;
        self->Hits += amount;
    });
    event.Invoke(1);
    EXPECT_FALSE(watch);
    EXPECT_THROW(watch->Hits++, std::logic_error);
    EXPECT_FALSE(event.HasSubscribers());
}

TEST_F(Lifetimes, DeliverySkipsRemovedHandlersAndThoseAddedMeanwhile) {
    auto event = std::make_unique<Event<>>();
    Ref<Actor> first = Make<Actor>();
    Ref<Actor> second = Make<Actor>();
    Log log;
    // The first handler removes the second, adds a new one and then destroys the event itself.
    // Delivery must go on from state that outlives the event, since the third handler still has to
    // be called.
    event->Subscribe(first.Get(), [&] {
        event->Unsubscribe(second.Get());
        event->Subscribe(first.Get(), [&] { log.push_back("late"); });
        event.reset();
    });
    event->Subscribe(second.Get(), [&] { log.push_back("removed"); });
    event->Subscribe(first.Get(), [&] { log.push_back("kept"); });
    event->Invoke();
    EXPECT_EQ(log, Log{"kept"});
}

TEST_F(Lifetimes, RevokedHandlesStayFalseWhileLastingOnesLive) {
    Ref<Actor> actor = Make<Actor>();
    Handle<Actor> before = actor;
    auto lasting = Handle<Actor>::Lasting(actor.Get());
    actor->RevokeHandles();
    // Made after the revocation, this handle is valid, yet it differs from the earlier one
    // although both were made from the same object.
    Handle<Actor> after = actor;
    EXPECT_FALSE(before);
    EXPECT_TRUE(lasting && after);
    EXPECT_FALSE(before == after);
}

TEST_F(Lifetimes, AScopeClosedByItsOwnCoroutineCancelsOnlyOutsideWaiters) {
    Log log;
    Ref<Container> root = Container::CreateRoot();
    Ref<Container> child = root->CreateChild();
    Task<> flow = child->Instantiate<Actor>()->CloseOwnScope(&log);
    child->Instantiate<Actor>()->Await(flow, &log, "inside");
    root->Instantiate<Actor>()->Await(flow, &log, "outside");
    // Three frames are enough for the flow to resume, close its scope and reach its second wait's
    // end, were it still alive. The waiter inside the scope is stopped without a line, and the one
    // outside sees a cancellation.
    RunFrames(3);
    EXPECT_EQ(log, (Log{"tidied", "outside cancelled"}));
    root->Dispose();
}

TEST_F(Lifetimes, ADisposedContainersObjectsStopAtOnceThoughTheyCanBeResolvedUntilTheFrameEnds) {
    Log log;
    Ref<Container> root = Container::CreateRoot();
    Ref<Container> child = root->CreateChild();
    child->Bind<Actor>();
    Ref<Actor> actor = child->Resolve<Actor>();
    CompletionSource<> source;
    actor->Await(source.GetTask(), &log, "waited");
    Event<> ping;
    ping.Subscribe(actor.Get(), [&] { log.push_back("heard"); });
    child->Dispose();

    // All of it in the frame of the disposal, before the scope closes.
    source.TrySet();
    ping.Invoke();
    ping.Subscribe(actor.Get(), [&] { log.push_back("heard later"); });
    ping.Invoke();
    // An empty Task is already finished, so this coroutine runs to its end inside the call. The
    // next one has to wait, and a stopped object's coroutine isn't resumed.
    actor->Await(Task<>(), &log, "started after, without waiting");
    actor->Await(NextFrame(), &log, "started after, waiting");
    EXPECT_EQ(child->Resolve<Actor>(), actor);
    RunFrames(2);
    EXPECT_EQ(log, Log{"started after, without waiting"});
    root->Dispose();
}

// An entry of a state ends so when the state is left: its rest never runs, whatever it waited for.
TEST_F(Lifetimes, ACoroutineThatEndsWithATokenStopsWhereItWaitsAndItsWaitRunsOn) {
    Log log;
    CancellationSource ends;
    CompletionSource<> source;
    const Task<> awaited = Make<Actor>()->Await(source.GetTask(), &log, "its wait");
    const Task<> stopped = Make<Actor>()->WaitUntilEnded(awaited, ends.Token(), &log, "stopped");
    Make<Actor>()->Await(stopped, &log, "its waiter");
    // With nothing to wait for, this one logs both its lines at once and has succeeded before the
    // token is cancelled.
    const Task<> finished = Make<Actor>()->WaitUntilEnded(Task<>(), ends.Token(), &log, "finished");

    // The cancellation takes effect in the next frame, not in this call. Setting the source then
    // resumes the awaited task at once, but the stopped coroutine isn't resumed by it, so
    // "stopped" is never logged.
    ends.Cancel();
    source.TrySet();
    EXPECT_EQ(log, (Log{"finished", "finished tidied", "its wait"}));
    RunFrames(1);
    EXPECT_EQ(log, (Log{"finished", "finished tidied", "its wait", "stopped tidied", "its waiter cancelled"}));
    EXPECT_EQ(stopped.Status(), TaskStatus::Cancelled);
    EXPECT_EQ(finished.Status(), TaskStatus::Succeeded);

    CancellationSource cancelledBefore;
    cancelledBefore.Cancel();
    Make<Actor>()->WaitUntilEnded(NextFrame(), cancelledBefore.Token(), &log, "too late");
    RunFrames(2);
    EXPECT_EQ(log.back(), "too late tidied");
}

TEST_F(Lifetimes, ADroppedSourceFreesItsWholeChainWithoutResumingIt) {
    Log log;
    {
        CompletionSource<> source;
        // Three tasks hang on the source: the inner wait, the WhenAll and the outer wait. When the
        // block ends they must go without a name or a cancellation being logged, and TearDown
        // checks that none is still alive.
        Make<Actor>()->Await(WhenAll(Make<Actor>()->Await(source.GetTask(), &log, "inner")), &log, "outer");
    }
    RunFrames(1);
    EXPECT_EQ(log, Log{});
}

TEST_F(Lifetimes, ASourceKeepsItsFirstResultAndResumesInsideTheCall) {
    Log log;
    CompletionSource<int> source;
    Make<Actor>()->Await(source.GetTask(), &log, "resumed");
    EXPECT_TRUE(source.TrySet(1));
    // No frame has run yet, so the waiter was resumed within TrySet.
    EXPECT_EQ(log, Log{"resumed"});
    EXPECT_FALSE(source.TrySet(2));
    EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST_F(Lifetimes, WaitsResumeOnTimeAndInStartOrder) {
    Log log;
    Ref<Actor> actor = Make<Actor>();
    CancellationSource parent;
    actor->Await(Delay(0.5f), &log, "a");
    actor->Await(Delay(0.5f), &log, "b");
    actor->Await(Delay(0), &log, "zero");
    actor->Await(WaitUntil([] { return true; }), &log, "condition");
    // The two inner sources are temporaries, gone at the end of this statement, yet cancelling the
    // parent must still reach the delay through them.
    actor->Await(Delay(9, CancellationSource(CancellationSource(parent.Token()).Token()).Token()), &log, "linked");
    // Even a delay of zero and a condition that already holds wait for a frame.
    EXPECT_EQ(log, Log{});
    parent.Cancel();
    // A frame lasts a sixtieth of a second by default, so half a second takes 30 frames and 29 are
    // one too few.
    RunFrames(29);
    EXPECT_EQ(log, (Log{"zero", "condition", "linked cancelled"}));
    RunFrames(1);
    EXPECT_EQ(log, (Log{"zero", "condition", "linked cancelled", "a", "b"}));
}

// Counted, a share is the same whatever the machine's speed. Its first piece always fits.
TEST_F(Lifetimes, AFrameShareHoldsItsPiecesOrItsTime) {
    FrameShare::CountPieces(true);
    FrameShare counted(std::chrono::microseconds(0), 3);
    // A braced list is evaluated from left to right, so these are four calls in sequence. While
    // pieces are counted, the limit of zero microseconds plays no part.
    EXPECT_EQ((std::vector{counted.IsOver(), counted.IsOver(), counted.IsOver(), counted.IsOver()}),
              (std::vector{false, false, false, true}));
    counted.Renew();
    EXPECT_FALSE(counted.IsOver());
    // Charges a second piece to the one just granted: 1 + 1 leaves one of three, so one more call
    // is granted and the next is refused.
    counted.CountMore(1);
    EXPECT_EQ((std::vector{counted.IsOver(), counted.IsOver()}), (std::vector{false, true})) << "a piece of two";
    FrameShare::CountPieces(false);
    FrameShare timed(std::chrono::microseconds(0), 3);
    EXPECT_FALSE(timed.IsOver());
    EXPECT_TRUE(timed.IsOver());
}

// Work that takes what a frame's other shares leave holds all its pieces in a frame of its own, fewer beside another
// share's work and none beside one taken whole; only the other work of the same frame counts.
TEST_F(Lifetimes, ALeftoverShareTakesWhatTheFramesOtherSharesLeave) {
    FrameShare::CountPieces(true);
    FrameShare other(std::chrono::microseconds(0), 3);
    FrameShare leftover = FrameShare::Leftover(std::chrono::microseconds(0), 4, 2);
    // Counts the pieces granted until the share is over, then renews it, so that each call starts
    // from a fresh share.
    const auto taken = [&] {
        int pieces = 0;
        while (!leftover.IsOver())
            ++pieces;
        leftover.Renew();
        return pieces;
    };
    std::vector<int> pieces{taken()};
    // One piece taken by the other share leaves two of four, and taking it whole leaves none. The
    // last entry does nothing, and its full four show that work of an earlier frame no longer
    // counts.
    const std::function<void()> beside[] = {[&] { other.IsOver(); }, [&] { other.TakeWhole(); }, [] {}};
    for (const std::function<void()>& work : beside) {
        RunFrames(1);
        other.Renew();
        work();
        pieces.push_back(taken());
    }
    EXPECT_EQ(pieces, (std::vector{4, 2, 0, 4}));
    FrameShare::CountPieces(false);
    FrameShare timed = FrameShare::Leftover(std::chrono::microseconds(0), 4, 2);
    EXPECT_TRUE(timed.IsOver()) << "the frame has run its time: timed, no first piece is free";
}

// A fault that leaves no way on comes out of the frame in which it was found, and out of every frame after, until the
// loop starts anew.
TEST_F(Lifetimes, ARunThatEndsThrowsItsFailureAtTheEndOfEachFrame) {
    // Static, so that the lambda below can set it without a capture.
    static bool ranOn = false;
    Loop::Post(Phase::Update,
               Callback<>::Unowned([] { Loop::EndWith(std::make_exception_ptr(std::runtime_error("first"))); }));
    Loop::Post(Phase::EndOfFrame, Callback<>::Unowned([] { ranOn = true; }));
    EXPECT_THAT([] { RunFrames(1); }, testing::ThrowsMessage<std::runtime_error>("first"));
    EXPECT_TRUE(ranOn) << "the frame runs to its end";
    // The first failure is kept, and a later one doesn't replace it.
    Loop::EndWith(std::make_exception_ptr(std::runtime_error("second")));
    EXPECT_THAT([] { RunFrames(1); }, testing::ThrowsMessage<std::runtime_error>("first"));
    // Needed for TearDown too, which runs a frame that would otherwise throw again.
    Loop::Reset();
    EXPECT_FALSE(Loop::Ended());
    RunFrames(1);
}

TEST_F(Lifetimes, CombinationsAnswerTheLowestIndexAndTheFirstFailure) {
    int tests = 0;
    // Both empty tasks are finished at the start, and index 1 is the lower of them. The condition
    // is never tested, not even in the frames run below, which the final check of the counter
    // shows.
    Task<int> any = WhenAny(WaitUntil([&] { return ++tests < 0; }), Task<>(), Task<>());
    EXPECT_EQ(any.Result(), 1);
    // The failure ends the combination within two frames, without waiting out the nine seconds.
    // Reading the result counts as seeing it, so nothing is left in the error log.
    Task<> all = WhenAll(Delay(9), Make<Actor>()->Fail());
    RunFrames(2);
    EXPECT_THROW(all.Result(), std::runtime_error);
    EXPECT_EQ(tests, 0);
}

TEST_F(Lifetimes, OnlyAFailureThatNobodySawIsLogged) {
    // The returned task is dropped at once, so nobody can see its failure.
    Make<Actor>()->Fail();
    RunFrames(1);
    Log errors = _errors.Take();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Actor::Fail"), std::string::npos) << errors[0];
}

TEST_F(Lifetimes, AnIntervalEndsWithItsOwner) {
    int ticks = 0;
    Ref<Actor> actor = Make<Actor>();
    Interval(1, {actor.Get(), [&] { ++ticks; }}, FirstTick::AtOnce);
    RunFrames(120);
    actor = nullptr;
    RunFrames(120);
    // Ticks fall at 0, 1 and 2 seconds of the first 120 frames, and the next 120 add none because
    // the owner is gone.
    EXPECT_EQ(ticks, 3);
}

struct IClock : virtual Object {};
// Declared but never defined, so no class here can be bound to it.
struct IMissing;
// Writes a line when it is made, initialized and disposed, which lets the container tests compare
// the order across objects. The log must outlive the container.
struct Clock : IClock, IInitializable, IDisposable {
    explicit Clock(Log* log, std::string name) : Lines(log), Name(std::move(name)) { Lines->push_back("new " + Name); }
    void Initialize() override { Lines->push_back("init " + Name); }
    void Dispose() override { Lines->push_back("dispose " + Name); }
    Log* Lines;
    std::string Name;
};
struct Alarm : virtual Object {
    Inject<IClock> Source;
    InjectAll<IClock> Sources;
};
struct Needy : virtual Object {
    Inject<IMissing> Missing;
};
struct Asker : virtual Object {
    Inject<Needy> Needed;
};
struct Hen;
// Egg and Hen need each other directly, a circle that can't be made in any order.
struct Egg : virtual Object {
    Inject<Hen> Layer;
};
struct Hen : virtual Object {
    Inject<Egg> Laid;
};
// The lazy member puts off the lookup, so making a Latecomer alone doesn't reveal the missing
// binding; Check does.
struct Latecomer : virtual Object {
    InjectLazy<IMissing> Missing;
};

TEST_F(Lifetimes, AChildShadowsItsParentAndIsDisposedWithIt) {
    Log log;
    Ref<Container> root = Container::CreateRoot();
    Ref<Container> child = root->CreateChild();
    root->Bind<Clock>(&log, "a");
    root->Bind<Clock>(&log, "b");
    child->Bind<Clock>(&log, "c");
    root->Initialize();
    Ref<Alarm> alarm = child->Instantiate<Alarm>();
    EXPECT_EQ(alarm->Source.Get(), child->Resolve<Clock>().Get());
    // The child's own clock comes first in the list and the parent's follow in binding order: c,
    // a, b.
    EXPECT_EQ(alarm->Sources.Items().at(1).As<Clock>()->Name, "a");
    // Disposing the root disposes the child first, then its own objects in reverse order of
    // making. The child's own Dispose afterwards adds no line, and "init c" is absent because only
    // the root was initialized.
    root->Dispose();
    child->Dispose();
    EXPECT_EQ(log, (Log{"new a", "new b", "init a", "init b", "new c", "dispose c", "dispose b", "dispose a"}));
}

TEST_F(Lifetimes, AContainerBuiltAShareAtATimeMakesItsObjectsInOrderBeforeInitializingAny) {
    Log log;
    Ref<Container> root = Container::CreateRoot();
    for (const char* name : {"a", "b", "c"})
        root->Bind<Clock>(&log, name);
    FrameShare::CountPieces(true);
    FrameShare share(std::chrono::microseconds(0), 2);
    // Two of the three objects fit the share, so Build answers false and goes on from there when
    // called again.
    EXPECT_FALSE(root->Build(share));
    EXPECT_EQ(log, (Log{"new a", "new b"}));
    share.Renew();
    EXPECT_TRUE(root->Build(share));
    FrameShare::CountPieces(false);
    root->Initialize();
    root->Dispose();
    EXPECT_EQ(log,
              (Log{"new a", "new b", "new c", "init a", "init b", "init c", "dispose c", "dispose b", "dispose a"}));
}

// One whose making is dear takes a frame of its own, and does not join the frame of whatever needs it first.
TEST_F(Lifetimes, AContainerBuiltAShareAtATimeMakesEachLoneObjectFirstInAShareOfItsOwn) {
    Log log;
    Ref<Container> root = Container::CreateRoot();
    root->Bind<Clock>(&log, "a");
    root->Bind<Clock>(&log, "b").Alone();
    root->Bind<Clock>(&log, "c");
    root->Bind<Clock>(&log, "d").Alone();
    FrameShare::CountPieces(true);
    FrameShare share(std::chrono::microseconds(0), 2);
    std::vector<Log> shares;
    // The bound of five exceeds the three shares expected, so a Build that never finishes fails
    // the comparison instead of looping forever.
    for (int frame = 0; frame < 5; ++frame) {
        const bool built = root->Build(share);
        shares.push_back(std::exchange(log, {}));
        share.Renew();
        if (built)
            break;
    }
    EXPECT_EQ(shares, (std::vector<Log>{{"new b"}, {"new d"}, {"new a", "new c"}}));
    FrameShare::CountPieces(false);
    root->Initialize();
    // Initialization keeps the order of binding, although b and d were made before a and c.
    EXPECT_EQ(log, (Log{"init a", "init b", "init c", "init d"}));
    root->Dispose();
}

TEST_F(Lifetimes, AMissingBindingNamesTheChain) {
    Ref<Container> root = Container::CreateRoot();
    root->Bind<Needy>();
    root->Bind<Asker>();
    try {
        root->Resolve<Asker>();
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with("IMissing, asked for by Asker -> Needy.")) << error.what();
    }
    root->Dispose();
}

TEST_F(Lifetimes, ACheckMakesEveryBindingAndNamesEachFault) {
    using testing::EndsWith;
    Log log;
    Ref<Container> root = Container::CreateRoot();
    root->Bind<Clock>(&log, "a");
    root->Bind<Alarm>();
    root->Bind<Clock>(&log, "b");
    root->Bind<Egg>();
    root->Bind<Hen>();
    root->Bind<Latecomer>();
    root->Bind<Asker>();
    // Check goes on after a fault and reports in the order of binding. Each member of the circle
    // is reported from its own side, and the lazy dependency is looked up as well.
    EXPECT_THAT(root->Check(),
                testing::ElementsAre(EndsWith("Clock is bound twice."),
                                     EndsWith("IClock is bound to both Clock and Clock, asked for by Alarm."),
                                     EndsWith("Egg depends on itself (break the circle with InjectLazy), "
                                              "asked for by Egg -> Hen."),
                                     EndsWith("Hen depends on itself (break the circle with InjectLazy), "
                                              "asked for by Hen -> Egg."),
                                     EndsWith("IMissing, asked for by Latecomer."),
                                     EndsWith("Needy, asked for by Asker.")));
    root->Dispose();
}

TEST_F(Lifetimes, InjectingAgainEndsTheOldSubscriptionsAndTasks) {
    struct Ping {};
    Log log;
    Ref<Container> root = Container::CreateRoot();
    root->Signals().Declare<Ping>(SignalDelivery::NextTick);
    Ref<Container> first = root->CreateChild();
    Ref<Actor> actor = first->Instantiate<Actor>();
    // The signal is declared and fired at the root, while the subscription is made through a
    // child.
    first->Signals().Subscribe<Ping>(actor.Get(), [&] { log.push_back("old"); });
    actor->Await(NextFrame(), &log, "old task");
    first->Dispose();
    Ref<Container> second = root->CreateChild();
    // The actor outlives its first container through the Ref held here. Injecting it again makes
    // it live in the second scope, but must not revive the handler or the wait begun in the first.
    second->InjectInto(*actor);
    second->Signals().Subscribe<Ping>(actor.Get(), [&] { log.push_back("new"); });
    root->Signals().Fire<Ping>();
    // Delivery is put off to the next tick, so firing alone calls no handler.
    EXPECT_EQ(log, Log{});
    RunFrames(2);
    EXPECT_EQ(log, Log{"new"});
    EXPECT_EQ(actor->Home.Get(), second.Get());
    root->Dispose();
}

}
}
