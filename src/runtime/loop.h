#pragma once

#include "runtime/task.h"

#include <chrono>
#include <optional>

namespace Pelagrin {

/// The points of a frame at which waits resume, in the order they come.
enum class Phase {
    Update,
    EndOfUpdate,
    /// After the components' late updates.
    LateUpdate,
    /// After everything of the late update: for what follows a camera that has moved there.
    PostLateUpdate,
    EndOfFrame,
};

enum class TimeKind { Scaled, Real };

/// Game time, in seconds, as of the start of the current frame.
class FrameTime {
public:
    static constexpr float MaximumStep = 1.0f / 3.0f;

    static float Delta(TimeKind kind = TimeKind::Scaled);
    static double Now(TimeKind kind = TimeKind::Scaled);
    static int64_t FrameCount();
    static float Scale();
    static void SetScale(float scale);
};

/// The runtime's share of a frame. The engine calls it between its own steps; tests without a scene use `RunFrame`.
class Loop {
public:
    static void BeginFrame(float realSeconds);
    static void Run(Phase phase);
    /// Closes the disposed containers, frees dead coroutines and writes the changed preferences.
    static void EndFrame();
    static void RunFrame(float realSeconds = 1.0f / 60.0f);

    /// Runs the callback the next time the phase comes.
    static void Post(Phase phase, Callback<> callback);
    /// Ends every container, task and subscription, and sets time back to zero: the process may start a game anew.
    static void Reset();

    /// Ends the run on a fault that leaves the game no way on, such as shipped content that can't be read: from now on
    /// every frame throws the failure as it ends, out to whoever runs the frames, so that the program stops with its
    /// message. `Reset` forgets it.
    static void EndWith(std::exception_ptr failure);
    /// The failure that ended the run; empty while it goes on.
    static std::exception_ptr Ended();
};

/// A frame's share of work spread over frames, such as the launch's building. The window times it on the wall clock.
/// Runs that must do the same in every frame however busy the machine is (the tests, the driver) count its pieces
/// instead.
class FrameShare {
public:
    using Duration = std::chrono::microseconds;

    /// Counted, the share holds `pieces` pieces.
    FrameShare(Duration length, int pieces);
    /// A share that takes what the frame's other shares leave, for work that must not make the frames of other work
    /// much dearer: timed, it ends once the frame has run for `length` since it began; counted, it holds `pieces`
    /// pieces in a frame that no other share works in, `piecesBeside` beside one, and none beside one taken whole.
    /// Its work comes after theirs in the frame, in a later phase.
    static FrameShare Leftover(Duration length, int pieces, int piecesBeside);
    /// Whether the share is over, the piece about to be done counted. The first piece of a share always fits.
    bool IsOver();
    /// Whether a piece that needs a share of its own fits: only while nothing else was done in this one, which it then
    /// fills.
    bool TakeWhole();
    /// Counts the piece just done as so many pieces more, where pieces differ in size. A timed share ignores it.
    void CountMore(int pieces) { _counted += pieces; }
    /// Starts the share of a new frame.
    void Renew();

    /// Whether every share from now on counts its pieces rather than timing them.
    static void CountPieces(bool counts);

private:
    /// Notes that this share works in the frame.
    void Note(bool whole) const;

    Duration _length;
    int _pieces;
    std::chrono::steady_clock::time_point _start;
    int _counted = 0;
    /// For a share that takes what others leave, the pieces it holds beside them.
    std::optional<int> _piecesBeside;
};

// Each wait notices a cancelled token when its phase next comes, and then ends as cancelled.

/// Never ends in the frame it starts in, so a delay of 0 yields one frame. Equal delays resume in start order.
Task<> Delay(float seconds, CancellationToken token = {}, TimeKind time = TimeKind::Scaled,
             Phase phase = Phase::Update);
Task<> DelayFrames(int frames, CancellationToken token = {}, Phase phase = Phase::Update);
Task<> NextFrame(CancellationToken token = {}, Phase phase = Phase::Update);
/// Resumes when the phase next comes, which may be in this frame.
Task<> Yield(Phase phase = Phase::Update, CancellationToken token = {});
/// First tests in the next frame. The condition is no longer called once nobody awaits the task.
Task<> WaitUntil(std::function<bool()> condition, CancellationToken token = {}, Phase phase = Phase::Update);
Task<> WaitWhile(std::function<bool()> condition, CancellationToken token = {}, Phase phase = Phase::Update);

/// Ends when the event is next raised.
template <class... Args>
Task<> WaitFor(Event<Args...>& event, CancellationToken token = {}) {
    CompletionSource<> raised;
    auto subscription = std::make_shared<Subscription>();
    *subscription = event.Subscribe(Callback<Args...>::Unowned([raised, subscription] {
        subscription->Dispose();
        raised.TrySet();
    }));
    return WithCancellation(raised.GetTask(), std::move(token));
}

}
