/*
 * Keeps a current playback and, during a cross-fade, the one that it replaces. A fading frame puts
 * the new clip's properties back to their bound values, poses the old clip, then mixes the new one
 * over it. Events go out after the posing, so handlers meet the new pose.
 */
#include "engine/clips/clip_player.h"

namespace Pelagrin {

void ClipPlayer::Playback::Show(float weight) const {
    const AnimationClip& clip = Bound.Clip();
    Bound.Apply(clip.Loops() && clip.Length() > 0 ? Repeat(Time, clip.Length()) : std::min(Time, clip.Length()),
                weight);
}

void ClipPlayer::Start(const AnimationClip& clip, Node& root, float fade) {
    const auto next = std::make_shared<Playback>(Playback{_binder.Bind(clip, root)});
    const auto previous = std::exchange(_current, next);
    _fade = fade;
    // Only the clip just replaced fades out; one still fading from an earlier start is dropped.
    _fading = fade > 0 ? previous : nullptr;
    if (fade > 0) {
        return;
    }
    // A loop has no last frame to rest on, and must not leave what it alone moves in mid-swing.
    if (previous && previous->Bound.Clip().Loops()) {
        previous->Bound.Apply(0);
    }
    next->Show(1);
}

void ClipPlayer::Stop() {
    _current = nullptr;
    _fading = nullptr;
}

void ClipPlayer::Sample(const AnimationClip& clip, Node& root, float time) {
    _binder.Bind(clip, root).Apply(time);
}

bool ClipPlayer::Advance(float deltaTime, const std::function<void(const AnimationEvent&)>& onEvent) {
    const std::shared_ptr<Playback> playback = _current;
    if (!playback) {
        return false;
    }
    const ClipData& clip = playback->Bound.Clip().Data();
    playback->Time += deltaTime;
    const bool fades = playback->Time < _fade;
    if (fades) {
        playback->Bound.Restore();
    }
    if (const std::shared_ptr<Playback> fading = fades ? _fading : std::exchange(_fading, nullptr)) {
        // When the fade ends, the old clip is posed a last time, a loop at its start for the same
        // reason as in `Start`.
        fading->Time = !fades && fading->Bound.Clip().Loops() ? 0 : fading->Time + deltaTime;
        fading->Show(1);
    }
    // With a fade of 0.5 seconds, the weight at 0.125 seconds is 0.25.
    playback->Show(fades ? playback->Time / _fade : 1);

    const float before = std::exchange(playback->ReportedTime, playback->Time);
    for (const AnimationEvent* event : clip.EventsBetween(before, playback->Time, clip.Loop)) {
        // Once a handler starts or stops a clip, the remaining events of this frame are dropped.
        if (_current == playback) {
            onEvent(*event);
        }
    }
    // The time of a loop is not wrapped, so past its first pass the answer is true on each
    // advance.
    if (_current != playback || fades || playback->Time < clip.Length) {
        return false;
    }
    if (!clip.Loop) {
        Stop();
    }
    return true;
}

}
