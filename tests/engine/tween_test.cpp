/*
 * Runs tweens and sequences on a node and checks its position, the order of callbacks and how
 * waits end. Slide starts a linear move along x, so an expected position is the start plus a plain
 * fraction of the distance. Run advances the engine by quarter seconds, and callbacks made by Note
 * write to a log. Tween and Sequence values are handles: copies steer the same running tween.
 */
#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "runtime/container.h"
#include "runtime/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TweenTest : public testing::Test {
protected:
    // Errors are checked before the shutdown, so what counts is what the test itself logged.
    ~TweenTest() override {
        EXPECT_THAT(_errors.Errors(), IsEmpty());
        Engine::Shutdown();
    }

    static void Run(float seconds) {
        for (int frame = 0; frame < RoundToInt(seconds * 4); ++frame) {
            Engine::RunFrame(0.25f);
        }
    }
    Callback<> Note(std::string text) {
        return Callback<>::Unowned([this, text] { _log.push_back(text); });
    }
    Tween Slide(float to, float seconds) { return Tweens::LocalMoveX(_node, to, seconds).SetEase(Ease::Linear); }
    float X() const { return _node->LocalPosition().x; }

    Diagnostics::ErrorRecorder _errors;
    Handle<Node> _node = Node::Create("mover");
    std::vector<std::string> _log;
};

// After 1 s, 0.5 has gone to the delay and the move is half done. It starts from the 2 set during
// the delay, so x is 2 + 8 * 0.5 = 6. An inactive node does not hold its tweens up.
TEST_F(TweenTest, ReadsItsStartAfterTheDelayAndEndsWithItsCallbacks) {
    const Tween tween =
        Slide(10, 1).SetDelay(0.5f).OnStart(Note("start")).OnComplete(Note("complete")).OnKill(Note("kill"));
    const Task<> wait = tween.Wait();
    _node->SetActive(false);
    Run(0.25f);
    _node->SetLocalPosition(Vec2(2, 0));
    Run(0.75f);
    EXPECT_FLOAT_EQ(X(), 6);
    Run(0.5f);
    EXPECT_EQ(X(), 10);
    EXPECT_THAT(_log, ElementsAre("start", "complete", "kill"));
    EXPECT_TRUE(wait.IsDone() && !tween.IsActive());
    EXPECT_EQ(TweenSystem::ActiveCount(), 0);
}

// At 1.25 s the second pass is a quarter done: Restart is at 1 again, Yoyo is on its way back at
// 3, and Incremental adds to the first pass, 4 + 1 = 5.
TEST_F(TweenTest, LoopsRestartSwingOrAddUp) {
    const std::tuple<LoopType, float, float> cases[] = {
        {LoopType::Restart, 1, 4}, {LoopType::Yoyo, 3, 0}, {LoopType::Incremental, 5, 8}};
    for (const auto& [type, inSecondPass, atEnd] : cases) {
        _node->SetLocalPosition(Vec2(0));
        Slide(4, 1).SetLoops(2, type);
        Run(1.25f);
        EXPECT_FLOAT_EQ(X(), inSecondPass) << ToString(type);
        Run(1);
        EXPECT_FLOAT_EQ(X(), atEnd) << ToString(type);
    }
}

// Even an empty tween waits for the next frame, which leaves time to attach callbacks. An endless
// one of no length has no end to reach and stays active.
TEST_F(TweenTest, ZeroDurationEndsInTheNextFrameUnlessItIsEndless) {
    const Tween endless = Tweens::Scale(_node, 2, 0).SetLoops(Tween::Endless);
    Slide(3, 0).OnComplete(Note("complete"));
    Sequence(_node).AppendCallback(Note("call"));
    Run(0.25f);
    EXPECT_EQ(X(), 3);
    EXPECT_THAT(_log, ElementsAre("complete", "call"));
    EXPECT_TRUE(endless.IsActive());
}

// Callbacks run by their time in the sequence, not by the order they were added. The inner
// sequence starts at 1 and waits 0.5, so at 1.75 its relative slide is half done: 4 + 1 = 5.
// Completing at once has to give the same order and the same final 6.
TEST_F(TweenTest, ANestedSequenceKeepsItsOrderEvenWhenCompletedAtOnce) {
    auto build = [&] {
        _log.clear();
        _node->SetLocalPosition(Vec2(0));
        const Sequence inner = Sequence(_node).AppendInterval(0.5f).Append(Slide(2, 0.5f).SetRelative());
        return Sequence(_node)
            .Append(Slide(4, 1).OnComplete(Note("first")))
            .Join(Tweens::Scale(_node, 2, 0.5f))
            .Append(inner)
            .AppendCallback(Note("last"))
            .InsertCallback(1.25f, Note("inserted"));
    };
    EXPECT_EQ(build().Duration(), 2);
    Run(1.75f);
    EXPECT_FLOAT_EQ(X(), 5);
    Run(0.25f);
    EXPECT_THAT(_log, ElementsAre("first", "inserted", "last"));

    build();
    Tweens::CompleteAll(_node);
    EXPECT_FLOAT_EQ(X(), 6);
    EXPECT_THAT(_log, ElementsAre("first", "inserted", "last"));
}

// The starts read in the first pass are kept: the first slide runs from 0 to 4 and the second from
// 4 to 10. At 1.25 s Restart is half way through the first, at 2, and Yoyo is going back through
// the second, at 7. Under Yoyo the callback at the start runs once in all three passes.
TEST_F(TweenTest, ALoopingSequenceRepeatsFromItsOwnStart) {
    for (const LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        _log.clear();
        _node->SetLocalPosition(Vec2(0));
        Sequence(_node).AppendCallback(Note("call")).Append(Slide(4, 0.5f)).Append(Slide(10, 0.5f)).SetLoops(3, type);
        Run(1.25f);
        EXPECT_FLOAT_EQ(X(), type == LoopType::Yoyo ? 7 : 2);
        Run(1);
        EXPECT_FLOAT_EQ(X(), 2);
        Run(1);
        EXPECT_FLOAT_EQ(X(), 10);
        EXPECT_EQ(_log.size(), type == LoopType::Yoyo ? 1 : 3);
    }
}

TEST_F(TweenTest, TheCallSiteChoosesWhatCancellationDoes) {
    const std::tuple<OnCancel, float, TaskStatus> cases[] = {{OnCancel::Stop, 1, TaskStatus::Succeeded},
                                                             {OnCancel::Complete, 4, TaskStatus::Succeeded},
                                                             {OnCancel::Throw, 1, TaskStatus::Cancelled},
                                                             {OnCancel::Abandon, 1, TaskStatus::Abandoned}};
    for (const auto& [choice, x, status] : cases) {
        _node->SetLocalPosition(Vec2(0));
        const CancellationSource source;
        const Task<> wait = Slide(4, 1).Wait(source.Token(), choice);
        Run(0.25f);
        source.Cancel();
        Run(0.25f);
        EXPECT_FLOAT_EQ(X(), x);
        EXPECT_EQ(wait.Status(), status);
        // A token that is already cancelled settles the wait at the call, with no frame run.
        EXPECT_EQ(Slide(4, 1).Wait(source.Token(), choice).Status(), status);
    }
}

// Revoking the handles makes the node gone for its tweens while the reference keeps it readable,
// so x can be seen to stay at 1. In the sequence, the destroyed node's tween drops out and the
// callback after it still runs.
TEST_F(TweenTest, EndsQuietlyWhenItsTargetGoes) {
    const Task<> pooled = Slide(4, 1).OnComplete(Note("complete")).Wait();
    Run(0.25f);
    const Ref<Node> node = _node.Lock();
    node->RevokeHandles();
    Run(0.25f);
    EXPECT_TRUE(pooled.IsDone());
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1);

    Sequence(nullptr)
        .InsertCallback(0.25f, Callback<>::Unowned([node] { node->DestroyNow(); }))
        .Insert(0.25f, Tweens::Scale(node, 2, 0.5f))
        .AppendCallback(Note("the rest runs"));
    Run(1);
    EXPECT_THAT(_log, ElementsAre("the rest runs"));
    EXPECT_FALSE(Tweens::Scale(_node, 2, 1).IsActive());
}

TEST_F(TweenTest, KillAllEndsTheRunningTweensOfItsTargetAlone) {
    const Handle<Node> other = Node::Create("other");
    Slide(1, 0.25f);
    const Tween first = Tweens::Scale(_node, 2, 1.5f);
    const Tween others = Tweens::LocalMoveX(other, 5, 2);
    Run(0.5f);
    const Tween second = Slide(8, 1).OnKill(Note("killed"));
    const auto durations = [](Borrowed<Object> target) {
        std::vector<float> seconds;
        for (const Tween& tween : Tweens::Of(target))
            seconds.push_back(tween.Duration());
        return seconds;
    };
    EXPECT_THAT(durations(_node), ElementsAre(1.5f, 1));

    Tweens::KillAll(_node);
    EXPECT_FALSE(first.IsActive() || second.IsActive());
    EXPECT_THAT(_log, ElementsAre("killed"));
    EXPECT_THAT(durations(_node), IsEmpty());
    EXPECT_THAT(durations(other), ElementsAre(2));

    // Back in its pool and out again, the same object: only what was started since is its own.
    Slide(3, 1);
    Run(0.25f);
    const Ref<Node> node = _node.Lock();
    // The slide was started through the handle now revoked, so it does not count for a new handle
    // to the same object.
    node->RevokeHandles();
    const Handle<Node> again(node.Get());
    EXPECT_THAT(durations(again), IsEmpty());
    Tweens::Scale(again, 3, 0.5f);
    EXPECT_THAT(durations(again), ElementsAre(0.5f));
    Run(1);
    EXPECT_THAT(durations(again), IsEmpty());
    EXPECT_TRUE(others.IsActive());
}

// The kill takes effect inside the frame that runs the callback: neither the later callback nor
// the slide runs, and OnKill is called without OnComplete.
TEST_F(TweenTest, ASequenceMayKillItselfFromACallback) {
    const Sequence sequence(_node);
    sequence.AppendCallback(Callback<>::Unowned([sequence] { sequence.Kill(); }))
        .AppendCallback(Note("late"))
        .Append(Slide(4, 0.1f))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    Run(1);
    EXPECT_THAT(_log, ElementsAre("kill"));
    EXPECT_EQ(X(), 0);
}

TEST_F(TweenTest, PunchesShakesAndJumpsLeaveAndLandExactly) {
    const Vec3 home(1, 2, 0);
    const std::function<Tween()> starts[] = {
        [&] { return Tweens::PunchPosition(_node, {0, 1, 0}, 0.5f, 0); },
        [&] { return Tweens::PunchPosition(_node, {0, 1, 0}, 0.5f, 20); },
        [&] { return Tweens::ShakePosition(_node, 0.5f, Vec3(1), 20); },
        [&] { return Tweens::Jump(_node, home, 1, 2, 0.5f); },
        [&] { return Tweens::Path(_node, {home + Vec3(1, 0, 0), home}, 0.5f); },
    };
    // Steps of 0.002 s give about 250 samples per tween, enough to catch the peak, which is about
    // 1 from home for all five. The end is compared exactly, so a rounding error left by the last
    // frame would fail.
    for (const auto& start : starts) {
        _node->SetPosition(home);
        float farthest = 0;
        for (const Tween tween = start(); tween.IsActive(); Engine::RunFrame(0.002f)) {
            farthest = std::max(farthest, glm::distance(_node->Position(), home));
        }
        EXPECT_NEAR(farthest, 1, 0.1f);
        EXPECT_EQ(_node->Position(), home);
    }
}

}
}
