#pragma once

#include "runtime/object.h"

#include <limits>
#include <vector>

namespace Pelagrin {

struct FrameData {
    /// Zero when the graph is evaluated at a set time.
    float DeltaTime = 0;
    /// The product of the weights from the root down to this playable.
    float Weight = 1;
    /// What the nearest playable at or above this one is bound to, if anything.
    Handle<Object> Binding;
};

/// A node of a playable graph. Derive from it to make something happen over time.
/// Each evaluation prepares the playing nodes from the root down and then processes them from the leaves up.
class Playable : public virtual Object {
public:
    float Time = 0;
    float Duration = std::numeric_limits<float>::infinity();
    float Weight = 1;
    Handle<Object> Binding;

    void AddInput(Ref<Playable> input) { _inputs.push_back(std::move(input)); }
    const std::vector<Ref<Playable>>& Inputs() const { return _inputs; }

    /// Pausing holds the playable and all below it. Both take effect at the next evaluation.
    void Play() { _playing = true; }
    void Pause() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    bool IsDone() const { return Time >= Duration; }

protected:
    virtual void OnGraphStart() {}
    virtual void OnGraphStop() {}
    /// As it begins and ceases to take part: for a clip, as the timeline enters and leaves it.
    virtual void OnPlay(const FrameData&) {}
    virtual void OnPause(const FrameData&) {}
    virtual void PrepareFrame(const FrameData&) {}
    virtual void ProcessFrame(const FrameData&) {}
    /// Sets the inputs' times and weights after this one's time has moved. By default they run on by themselves.
    virtual void DriveInputs(const FrameData& frame);

private:
    friend class PlayableGraph;

    std::vector<Ref<Playable>> _inputs;
    bool _playing = true;
    bool _takingPart = false;
};

/// Runs a tree of playables. Its owner evaluates it; a playable may stop it from within.
class PlayableGraph {
public:
    explicit PlayableGraph(Ref<Playable> root) : _root(std::move(root)) {}

    Playable& Root() const { return *_root; }

    /// Moves a playing root on by `deltaTime` and evaluates.
    void Advance(float deltaTime);
    /// Shows the root's present time. `deltaTime` only tells the playables how far that has just moved.
    void Evaluate(float deltaTime = 0);
    void Stop();

private:
    void Prepare(Playable& playable, FrameData frame, bool parentPlays);
    void Process(Playable& playable, FrameData frame);
    static void NotifyAll(Playable& playable, void (Playable::*notification)());

    Ref<Playable> _root;
    bool _started = false;
};

}
