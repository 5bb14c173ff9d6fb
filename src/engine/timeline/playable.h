#pragma once

#include "runtime/object.h"

#include <limits>
#include <vector>

namespace Pelagrin {

class PlayableGraph;
class PlayableOutput;

/// How a frame came about.
enum class EvaluationKind {
    /// The graph plays on: markers fire and time-driven effects run.
    Playback,
    /// The graph shows a set time without playing (a skip to the end, a pose before the curtain opens).
    Evaluate,
};

/// Why a playable ceased to take part, told to `OnPause`.
enum class PauseCause {
    /// Its parent no longer runs it: the timeline's time has left its clip (or jumped out of it).
    ClipEnded,
    /// It, or something above it, was paused; it will go on from where it stands.
    GraphPaused,
    /// The graph stopped or was destroyed.
    GraphStopped,
};

/// What one evaluation tells each playable; each level below refines it.
struct FrameData {
    /// The local time moved by this much: the root's step times every speed on the way down. Zero for a set time.
    float DeltaTime = 0;
    /// The product of the weights from the root down to this playable.
    float Weight = 1;
    /// The product of the speeds from the root down to this playable.
    float Speed = 1;
    EvaluationKind Evaluation = EvaluationKind::Playback;
    /// The time was set (a seek, a skip, a rewind) since the last evaluation, rather than played to.
    bool Jumped = false;
    /// Meaningful in `OnPause` only.
    PauseCause Cause = PauseCause::ClipEnded;
    /// What the nearest output or playable at or above this one is bound to, if anything.
    Handle<Object> Binding;
    /// The output whose tree this is: where to push notifications. Null outside any output.
    PlayableOutput* Output = nullptr;
    PlayableGraph* Graph = nullptr;

    bool IsPlayback() const { return Evaluation == EvaluationKind::Playback; }
};

/// A node of a playable graph. Derive from it to make something happen over time. Each evaluation prepares every
/// playing node of the graph, from the roots down, before it processes any, from the leaves up.
class Playable : public virtual Object {
public:
    /// Local time, in seconds.
    float Time = 0;
    float Duration = std::numeric_limits<float>::infinity();
    /// How fast its time runs against its parent's.
    float Speed = 1;
    /// Its weight as an input of its parent.
    float Weight = 1;
    /// Overrides the binding of the output above it, for this playable and those below.
    Handle<Object> Binding;
    /// A nested playable that takes its parent's time (times `Speed`) at each evaluation, instead of running on.
    bool FollowsParentTime = false;

    void AddInput(Ref<Playable> input) { _inputs.push_back(std::move(input)); }
    const std::vector<Ref<Playable>>& Inputs() const { return _inputs; }
    void ClearInputs() { _inputs.clear(); }

    /// Pausing holds the playable and all below it. Both take effect at the next evaluation.
    void Play() { _playing = true; }
    void Pause() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    /// Whether its parent runs it: a mixer lets go of the clips that the time is not in.
    bool IsRunByParent() const { return _runByParent; }
    /// Whether it took part in the last evaluation: played, and so did all above it.
    bool IsTakingPart() const { return _takingPart; }
    bool IsDone() const { return Time >= Duration; }

protected:
    virtual void OnGraphStart() {}
    virtual void OnGraphStop() {}
    /// As it begins and ceases to take part: for a clip, as the timeline enters and leaves it.
    virtual void OnPlay(const FrameData&) {}
    /// `frame.Cause` says whether its clip ended or the graph paused or stopped.
    virtual void OnPause(const FrameData&) {}
    virtual void PrepareFrame(const FrameData&) {}
    virtual void ProcessFrame(const FrameData&) {}
    /// Sets the inputs' times and weights after this one's time has moved. By default they run on by themselves,
    /// or follow this one's time when they say so.
    virtual void DriveInputs(const FrameData& frame);
    /// For a parent that runs its inputs by time. An input let go ceases with `PauseCause::ClipEnded`.
    static void SetRunByParent(Playable& input, bool run) { input._runByParent = run; }

private:
    friend class PlayableGraph;

    std::vector<Ref<Playable>> _inputs;
    bool _playing = true;
    bool _runByParent = true;
    bool _takingPart = false;
};

}
