#include "engine/timeline/playable.h"

#include <algorithm>
#include <utility>

namespace Pelagrin {
namespace {

FrameData FrameOf(const Playable& playable, FrameData parent) {
    parent.Weight *= playable.Weight;
    if (playable.Binding) {
        parent.Binding = playable.Binding;
    }
    return parent;
}

void MoveOn(Playable& playable, float deltaTime) {
    if (playable.IsPlaying()) {
        playable.Time = std::min(playable.Time + deltaTime, playable.Duration);
    }
}

}

void Playable::DriveInputs(const FrameData& frame) {
    for (const Ref<Playable>& input : _inputs) {
        MoveOn(*input, frame.DeltaTime);
    }
}

void PlayableGraph::Advance(float deltaTime) {
    MoveOn(*_root, deltaTime);
    Evaluate(deltaTime);
}

void PlayableGraph::Evaluate(float deltaTime) {
    if (!std::exchange(_started, true)) {
        NotifyAll(*_root, &Playable::OnGraphStart);
    }
    const FrameData frame{deltaTime, 1, {}};
    Prepare(*_root, frame, true);
    Process(*_root, frame);
}

void PlayableGraph::Stop() {
    if (std::exchange(_started, false)) {
        Prepare(*_root, {}, false);
        NotifyAll(*_root, &Playable::OnGraphStop);
    }
}

void PlayableGraph::Prepare(Playable& playable, FrameData frame, bool parentPlays) {
    frame = FrameOf(playable, frame);
    const bool plays = _started && parentPlays && playable._playing;
    if (std::exchange(playable._takingPart, plays) != plays) {
        plays ? playable.OnPlay(frame) : playable.OnPause(frame);
    }
    if (playable._takingPart) {
        playable.DriveInputs(frame);
        playable.PrepareFrame(frame);
    }
    for (const Ref<Playable>& input : playable._inputs) {
        Prepare(*input, frame, playable._takingPart);
    }
}

void PlayableGraph::Process(Playable& playable, FrameData frame) {
    frame = FrameOf(playable, frame);
    for (const Ref<Playable>& input : playable._inputs) {
        Process(*input, frame);
    }
    if (playable._takingPart) {
        playable.ProcessFrame(frame);
    }
}

void PlayableGraph::NotifyAll(Playable& playable, void (Playable::*notification)()) {
    (playable.*notification)();
    for (const Ref<Playable>& input : playable._inputs) {
        NotifyAll(*input, notification);
    }
}

}
