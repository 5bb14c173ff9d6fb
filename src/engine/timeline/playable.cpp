/*
 * Runs trees of playables and passes their notifications to receivers. Advancing moves the roots
 * and then evaluates: one pass from the roots down sets times and decides who takes part, a second
 * from the leaves up does the work. Notifications pushed during the passes wait until both are
 * over, and so do requests to stop or destroy the graph. A flag on each playable records whether
 * it takes part, which pairs its `OnPlay` with a later `OnPause`.
 */
#include "engine/timeline/playable.h"

#include "engine/scene/component.h"
#include "engine/timeline/playable_graph.h"
#include "engine/timeline/timeline_marker.h"

#include <algorithm>
#include <utility>

namespace Pelagrin {
namespace {

void MoveOn(Playable& playable, float deltaTime) {
    if (playable.IsPlaying()) {
        // Stops at the end: from 4.8 with a step of 0.2 at speed 2, the time would be 5.2, but a
        // duration of 5 holds it at 5.
        playable.Time = std::min(playable.Time + deltaTime * playable.Speed, playable.Duration);
    }
}

}

void Playable::DriveInputs(const FrameData& frame) {
    for (const Ref<Playable>& input : _inputs) {
        if (input->FollowsParentTime) {
            input->Time = std::min(Time * input->Speed, input->Duration);
        } else {
            // The step already contains the speeds from the root down to this playable, so only
            // the input's own is still to be applied.
            MoveOn(*input, frame.DeltaTime);
        }
    }
}

void PlayableOutput::AddReceiver(Handle<INotificationReceiver> receiver) {
    if (receiver && std::ranges::find(_receivers, receiver) == _receivers.end()) {
        _receivers.push_back(std::move(receiver));
    }
}

void PlayableOutput::RemoveReceiver(const Handle<INotificationReceiver>& receiver) {
    std::erase(_receivers, receiver);
}

void PlayableOutput::PushNotification(Playable& origin, Ref<INotification> notification, Ref<Object> context) {
    if (!notification) {
        return;
    }
    Pending pending{Ref<Playable>(&origin), std::move(notification), std::move(context)};
    if (_graph && _graph->IsEvaluating()) {
        // The two queues grow together: an entry's output sits at the same index in the other.
        _graph->_pending.push_back(std::move(pending));
        _graph->_pendingOutputs.push_back(this);
    } else {
        Deliver(pending);
    }
}

void PlayableOutput::Deliver(const Pending& pending) {
    // A copy, since a receiver may add or remove receivers while it is told. It also shows below
    // which components have been told already.
    const std::vector<Handle<INotificationReceiver>> receivers = _receivers;
    for (const Handle<INotificationReceiver>& receiver : receivers) {
        if (receiver) {
            receiver->OnNotify(*pending.Origin, *pending.Notification, pending.Context.Get());
        }
    }
    const Handle<Node> node = NodeOf(Target);
    if (!node) {
        return;
    }
    for (const Handle<INotificationReceiver>& receiver : node->GetComponents<INotificationReceiver>()) {
        if (receiver && std::ranges::find(receivers, receiver) == receivers.end()) {
            receiver->OnNotify(*pending.Origin, *pending.Notification, pending.Context.Get());
        }
    }
    // Markers go to this second interface as well, so a component that implements both is called
    // through each.
    if (auto* marker = dynamic_cast<TimelineMarker*>(pending.Notification.Get())) {
        for (const Handle<IMarkerReceiver>& receiver : node->GetComponents<IMarkerReceiver>()) {
            if (receiver) {
                receiver->OnNotify(*marker);
            }
        }
    }
}

PlayableGraph::~PlayableGraph() {
    for (const Ref<PlayableOutput>& output : _outputs) {
        // An output may be held elsewhere and outlive the graph. Without a graph it delivers at
        // once.
        output->_graph = nullptr;
    }
}

PlayableOutput& PlayableGraph::AddOutput(std::string name, Ref<Playable> source, Handle<Object> target) {
    const Ref<PlayableOutput> output = Make<PlayableOutput>();
    output->Name = std::move(name);
    output->Source = std::move(source);
    output->Target = std::move(target);
    output->_graph = this;
    _outputs.push_back(output);
    return *output;
}

void PlayableGraph::Advance(float deltaTime) {
    if (_destroyed) {
        return;
    }
    for (const Ref<Playable>& root : _roots) {
        // Only the roots move here. Inputs move during `Prepare`, when their parent drives them.
        MoveOn(*root, deltaTime);
    }
    Evaluate(deltaTime, EvaluationKind::Playback);
}

FrameData PlayableGraph::FrameOf(const Playable& playable, FrameData parent) const {
    // Weights multiply on the way down: 0.5 from above, 0.5 here and 0.8 on an output that starts
    // here give 0.2. The playable's own binding is applied last, so it wins over the output's
    // target.
    parent.Weight *= playable.Weight;
    parent.Speed *= playable.Speed;
    parent.DeltaTime *= playable.Speed;
    for (const Ref<PlayableOutput>& output : _outputs) {
        if (output->Source.Get() == &playable) {
            parent.Output = output.Get();
            parent.Binding = output->Target;
            parent.Weight *= output->Weight;
        }
    }
    if (playable.Binding) {
        parent.Binding = playable.Binding;
    }
    return parent;
}

void PlayableGraph::Evaluate(float deltaTime, EvaluationKind kind) {
    // A call from within a pass is dropped, not queued.
    if (_destroyed || _evaluating) {
        return;
    }
    // A receiver may drop the last reference to the graph from within.
    const Ref<PlayableGraph> keep(this);
    _evaluating = true;
    // Stopping clears this, so the first evaluation after a stop sends `OnGraphStart` again.
    if (!std::exchange(_started, true)) {
        for (const Ref<Playable>& root : _roots) {
            NotifyAll(*root, &Playable::OnGraphStart);
        }
    }
    // Taking the jump clears it, so just one evaluation reports it.
    FrameData frame{.DeltaTime = deltaTime, .Evaluation = kind, .Jumped = std::exchange(_jumped, false)};
    frame.Graph = this;
    for (const Ref<Playable>& root : _roots) {
        Prepare(*root, frame, true);
    }
    for (const Ref<Playable>& root : _roots) {
        Process(*root, frame);
    }
    // Cleared before delivery, so that a receiver which stops or destroys the graph does so at
    // once, and the delivery loop can see it.
    _evaluating = false;
    DeliverPending();
    if (std::exchange(_stopRequested, false)) {
        StopNow();
    }
    if (std::exchange(_destroyRequested, false)) {
        Destroy();
    }
}

void PlayableGraph::DeliverPending() {
    // Delivered one at a time, since a receiver may stop the graph or push more.
    for (size_t i = 0; i < _pending.size() && !_destroyed; ++i) {
        // Copied out of the queue, because a reference would dangle if the queue changed during
        // delivery.
        const PlayableOutput::Pending pending = _pending[i];
        _pendingOutputs[i]->Deliver(pending);
    }
    _pending.clear();
    _pendingOutputs.clear();
}

void PlayableGraph::Stop() {
    if (_evaluating) {
        _stopRequested = true;
        return;
    }
    StopNow();
}

void PlayableGraph::StopNow() {
    // A graph that hasn't been evaluated since its last stop has nothing to end, so repeated stops
    // send no callbacks.
    if (!std::exchange(_started, false)) {
        return;
    }
    const Ref<PlayableGraph> keep(this);
    FrameData frame{.Evaluation = EvaluationKind::Evaluate, .Cause = PauseCause::GraphStopped};
    frame.Graph = this;
    for (const Ref<Playable>& root : _roots) {
        Cease(*root, frame, PauseCause::GraphStopped);
    }
    for (const Ref<Playable>& root : _roots) {
        NotifyAll(*root, &Playable::OnGraphStop);
    }
}

void PlayableGraph::Destroy() {
    if (_destroyed) {
        return;
    }
    if (_evaluating) {
        _destroyRequested = true;
        return;
    }
    StopNow();
    _destroyed = true;
    // Comes last, after `OnPause` and `OnGraphStop` have run.
    RevokeHandles();
}

void PlayableGraph::Cease(Playable& playable, FrameData frame, PauseCause cause) {
    frame = FrameOf(playable, frame);
    frame.Cause = cause;
    // The flag falls before the call, so each start gets one `OnPause`. The walk goes on below in
    // either case, parents before inputs.
    if (std::exchange(playable._takingPart, false)) {
        playable.OnPause(frame);
    }
    for (const Ref<Playable>& input : playable._inputs) {
        Cease(*input, frame, cause);
    }
}

void PlayableGraph::Prepare(Playable& playable, FrameData frame, bool parentPlays) {
    frame = FrameOf(playable, frame);
    const bool plays = parentPlays && playable._playing && playable._runByParent;
    if (plays && !playable._takingPart) {
        playable._takingPart = true;
        playable.OnPlay(frame);
    } else if (!plays && playable._takingPart) {
        // Being let go by the parent outranks being paused: a paused clip whose time has passed
        // reports `ClipEnded`. Everything below is given the same cause.
        Cease(playable, frame, playable._runByParent ? PauseCause::GraphPaused : PauseCause::ClipEnded);
        return;
    }
    if (!playable._takingPart) {
        return;
    }
    // Must come before the inputs are prepared, since it may let go of some. Those then cease in
    // this same evaluation.
    playable.DriveInputs(frame);
    playable.PrepareFrame(frame);
    for (const Ref<Playable>& input : playable._inputs) {
        Prepare(*input, frame, true);
    }
}

void PlayableGraph::Process(Playable& playable, FrameData frame) {
    frame = FrameOf(playable, frame);
    if (!playable._takingPart) {
        return;
    }
    for (const Ref<Playable>& input : playable._inputs) {
        // Inputs go first, so that a parent can combine what they have just produced.
        Process(*input, frame);
    }
    playable.ProcessFrame(frame);
}

void PlayableGraph::NotifyAll(Playable& playable, void (Playable::*notification)()) {
    (playable.*notification)();
    // Visits the whole tree, including playables that are paused or not run by their parent.
    for (const Ref<Playable>& input : playable._inputs) {
        NotifyAll(*input, notification);
    }
}

}
