/*
 * Keeps a list of waits for each phase and resumes them as frames go by. The functions from Delay
 * to WaitWhile describe a Wait and hand it to Schedule, which queues it and returns its task;
 * Loop::Run then puts each wait of a phase to Advance and drops those that are over. BeginFrame
 * moves the clocks before the phases run, and EndFrame cleans up after them. FrameShare limits
 * work within a frame, and shares learn of one another through the same LoopState.
 */
#include "runtime/loop.h"

#include "runtime/container.h"
#include "runtime/preferences.h"
#include "runtime/scope.h"

#include <algorithm>
#include <array>

namespace Pelagrin {

namespace {

/// Absorbs the rounding of summed frame steps, so that 0.5 s is exactly 30 frames at 60 Hz.
constexpr double TimeTolerance = 1e-5;

// With a State this is the wait of a task; without one it is a posted callback, and only Posted
// matters.
struct Wait {
    Detail::StatePointer State;
    CancellationToken Token;
    int64_t EarliestFrame = 0;
    double DueTime = 0;
    TimeKind Time = TimeKind::Scaled;
    std::function<bool()> Condition;
    Callback<> Posted;
};

/// What the shares of a frame did so far, for the share that takes what they leave.
struct SharesOfFrame {
    int64_t Frame = 0;
    bool Worked = false;
    bool Whole = false;
};

struct LoopState {
    // Held by pointer so that a wait keeps its address while Advance works on it: the code it
    // resumes may add waits and make the vector grow.
    std::array<std::vector<std::unique_ptr<Wait>>, 5> Waits;
    int64_t Frame = 0;
    float Scale = 1;
    std::array<float, 2> Delta{};
    std::array<double, 2> Now{};
    std::chrono::steady_clock::time_point BeganAt;
    SharesOfFrame Shares;
    std::exception_ptr Ended;
};

bool& CountsPieces() {
    static bool counts = false;
    return counts;
}

LoopState& State() {
    static auto* state = new LoopState;
    return *state;
}

auto& WaitsOf(Phase phase) {
    return State().Waits[static_cast<size_t>(phase)];
}

Task<> Schedule(Phase phase, Wait wait) {
    wait.State = Detail::StatePointer(new Detail::TaskState);
    wait.State->Name = "a wait";
    Task<> task(wait.State);
    if (wait.Token.IsCancelled())
        wait.State->Settle(TaskStatus::Cancelled);
    else
        WaitsOf(phase).push_back(std::make_unique<Wait>(std::move(wait)));
    return task;
}

/// Answers whether the wait is over.
bool Advance(Wait& wait) {
    if (!wait.State) {
        RunGuarded([&] { wait.Posted(); });
        return true;
    }
    // The wait holds the state itself, so a count of 1 means no one else does, and it is dropped
    // unsettled.
    bool nobodyAwaits = wait.State->Holders == 1;
    if (nobodyAwaits)
        return true;
    if (wait.Token.IsCancelled())
        return wait.State->Settle(TaskStatus::Cancelled);
    // Both limits must be reached. A wait by frames alone has a DueTime of 0, which the clocks,
    // never below 0, already meet.
    if (State().Frame < wait.EarliestFrame || FrameTime::Now(wait.Time) < wait.DueTime - TimeTolerance)
        return false;
    try {
        if (wait.Condition && !wait.Condition())
            return false;
    } catch (const OperationCancelled&) {
        return wait.State->Settle(TaskStatus::Cancelled);
    } catch (...) {
        // A condition that throws fails its own task, and the phase's other waits still get their
        // turn.
        return wait.State->Settle(TaskStatus::Failed, std::current_exception());
    }
    return wait.State->Settle(TaskStatus::Succeeded);
}

}

float FrameTime::Delta(TimeKind kind) {
    return State().Delta[static_cast<size_t>(kind)];
}

double FrameTime::Now(TimeKind kind) {
    return State().Now[static_cast<size_t>(kind)];
}

int64_t FrameTime::FrameCount() {
    return State().Frame;
}

float FrameTime::Scale() {
    return State().Scale;
}

void FrameTime::SetScale(float scale) {
    State().Scale = std::max(scale, 0.0f);
}

void Loop::BeginFrame(float realSeconds) {
    LoopState& state = State();
    // A hitch of 1 s counts as a third of a second on both clocks; at scale 0.5 the scaled one
    // moves by a sixth.
    float step = std::clamp(realSeconds, 0.0f, FrameTime::MaximumStep);
    ++state.Frame;
    state.BeganAt = std::chrono::steady_clock::now();
    state.Delta = {step * state.Scale, step};
    state.Now = {state.Now[0] + state.Delta[0], state.Now[1] + state.Delta[1]};
}

void Loop::Run(Phase phase) {
    auto& waits = WaitsOf(phase);
    // Waits added by those who resume stand behind `count`, and come up the next time.
    for (size_t i = 0, count = waits.size(); i < count; ++i) {
        // The slot is emptied rather than erased, because erasing would shift the waits still to
        // come.
        if (Advance(*waits[i]))
            std::unique_ptr<Wait> finished = std::move(waits[i]);
    }
    std::erase(waits, nullptr);
}

void Loop::EndFrame() {
    Container::CloseDisposed();
    Detail::Frame::DestroyDoomed();
    Preferences::Flush();
    // Comes last, so that the frame's cleanup and the flush are done even when the run has ended.
    if (State().Ended)
        std::rethrow_exception(State().Ended);
}

void Loop::RunFrame(float realSeconds) {
    BeginFrame(realSeconds);
    for (Phase phase : {Phase::Update, Phase::EndOfUpdate, Phase::LateUpdate, Phase::PostLateUpdate, Phase::EndOfFrame})
        Run(phase);
    EndFrame();
}

void Loop::Post(Phase phase, Callback<> callback) {
    WaitsOf(phase).push_back(std::make_unique<Wait>(Wait{.Posted = std::move(callback)}));
}

void Loop::Reset() {
    Detail::Frame::DoomAll();
    Container::DisposeAll();
    Detail::Frame::DoomAll();
    Container::CloseDisposed();
    Scope::RestartGlobal();
    // The old state is destroyed only once the fresh one is in place, so destructors of its waits
    // that reach State() find the new one.
    std::exchange(State(), {});
    Detail::Frame::DoomAll();
    Detail::Frame::DestroyDoomed();
}

void Loop::EndWith(std::exception_ptr failure) {
    if (!State().Ended)
        State().Ended = std::move(failure);
}

std::exception_ptr Loop::Ended() {
    return State().Ended;
}

Task<> Delay(float seconds, CancellationToken token, TimeKind time, Phase phase) {
    return Schedule(phase, {.Token = std::move(token),
                            .EarliestFrame = State().Frame + 1,
                            .DueTime = FrameTime::Now(time) + seconds,
                            .Time = time});
}

Task<> DelayFrames(int frames, CancellationToken token, Phase phase) {
    return Schedule(phase, {.Token = std::move(token), .EarliestFrame = State().Frame + frames});
}

Task<> NextFrame(CancellationToken token, Phase phase) {
    return DelayFrames(1, std::move(token), phase);
}

// Called from a wait that Run resumes in Update, a yield to LateUpdate ends in the same frame, but
// one to Update in the next, as that pass has fixed its count.
Task<> Yield(Phase phase, CancellationToken token) {
    return DelayFrames(0, std::move(token), phase);
}

Task<> WaitUntil(std::function<bool()> condition, CancellationToken token, Phase phase) {
    return Schedule(phase,
                    {.Token = std::move(token), .EarliestFrame = State().Frame + 1, .Condition = std::move(condition)});
}

Task<> WaitWhile(std::function<bool()> condition, CancellationToken token, Phase phase) {
    return WaitUntil([condition = std::move(condition)] { return !condition(); }, std::move(token), phase);
}

}

namespace Pelagrin {

FrameShare::FrameShare(Duration length, int pieces)
    : _length(length), _pieces(pieces), _start(std::chrono::steady_clock::now()) {}

FrameShare FrameShare::Leftover(Duration length, int pieces, int piecesBeside) {
    FrameShare share(length, pieces);
    share._piecesBeside = piecesBeside;
    return share;
}

void FrameShare::Note(bool whole) const {
    if (_piecesBeside)
        return;
    SharesOfFrame& shares = State().Shares;
    // The first share to work in a frame renews the record, so an older Frame in it means that
    // none has worked yet.
    if (shares.Frame != State().Frame)
        shares = {.Frame = State().Frame};
    shares.Worked = true;
    shares.Whole |= whole;
}

// Ask once for each piece, since asking counts it. A share counted to hold 3 answers false three
// times, then true.
bool FrameShare::IsOver() {
    if (_piecesBeside) {
        const SharesOfFrame& shares = State().Shares;
        const bool others = shares.Frame == State().Frame && shares.Worked;
        if (others && shares.Whole)
            return true;
        if (!CountsPieces())
            return std::chrono::steady_clock::now() - State().BeganAt >= _length;
        return ++_counted > (others ? *_piecesBeside : _pieces);
    }
    Note(false);
    if (_counted++ == 0)
        return false;
    return CountsPieces() ? _counted > _pieces : std::chrono::steady_clock::now() - _start >= _length;
}

bool FrameShare::TakeWhole() {
    if (_counted > 0)
        return false;
    Note(true);
    // Uses up both measures, so that the next IsOver answers true whether pieces are counted or
    // timed.
    _counted = _pieces + 1;
    _start -= _length;
    return true;
}

void FrameShare::Renew() {
    _start = std::chrono::steady_clock::now();
    _counted = {};
}

// The flag is read at each question, so shares that already exist switch too.
void FrameShare::CountPieces(bool counts) {
    CountsPieces() = counts;
}

}
