#pragma once

#include "engine/timeline/exposed_reference.h"
#include "engine/timeline/playable_output.h"

#include <string>

namespace Pelagrin {

/// Runs trees of playables and their outputs. Its owner moves it on; a playable or a receiver may pause, stop or
/// destroy it from within an evaluation, which then finishes safely and takes the change at its end.
/// Whatever outlives it holds it by `Handle`, which turns false once it is destroyed.
class PlayableGraph final : public Object {
public:
    explicit PlayableGraph(std::string name = {}) : _name(std::move(name)) {}
    ~PlayableGraph() override;

    const std::string& Name() const { return _name; }

    /// A playable without a parent. Roots are evaluated in the order added.
    void AddRoot(Ref<Playable> root) { _roots.push_back(std::move(root)); }
    const std::vector<Ref<Playable>>& Roots() const { return _roots; }
    /// Its source is evaluated with the root it lies under, not again.
    PlayableOutput& AddOutput(std::string name, Ref<Playable> source, Handle<Object> target = nullptr);
    const std::vector<Ref<PlayableOutput>>& Outputs() const { return _outputs; }

    /// Resolves the exposed references of the clips that built it.
    Handle<IExposedPropertyTable> Resolver;

    /// Moves each playing root on by `deltaTime` (times its speed) and evaluates as playback.
    void Advance(float deltaTime);
    /// Shows the present times. `deltaTime` only tells the playables how far that has just moved.
    void Evaluate(float deltaTime = 0, EvaluationKind kind = EvaluationKind::Evaluate);
    /// The next evaluation reports a jump: call it after setting a root's time by hand.
    void MarkJump() { _jumped = true; }
    /// Tells every playable that takes part that it pauses, and all that the graph stops. It may start again.
    void Stop();
    /// Stops it for good: later calls do nothing, and handles to it turn false.
    void Destroy();

    bool IsValid() const { return !_destroyed; }
    bool IsStarted() const { return _started; }
    bool IsEvaluating() const { return _evaluating; }

private:
    friend class PlayableOutput;

    void Prepare(Playable& playable, FrameData frame, bool parentPlays);
    void Process(Playable& playable, FrameData frame);
    FrameData FrameOf(const Playable& playable, FrameData parent) const;
    void Cease(Playable& playable, FrameData frame, PauseCause cause);
    void StopNow();
    void DeliverPending();
    static void NotifyAll(Playable& playable, void (Playable::*notification)());

    std::string _name;
    std::vector<Ref<Playable>> _roots;
    std::vector<Ref<PlayableOutput>> _outputs;
    std::vector<PlayableOutput::Pending> _pending;
    std::vector<PlayableOutput*> _pendingOutputs;
    bool _started = false;
    bool _evaluating = false;
    bool _stopRequested = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
    bool _jumped = false;
};

}
