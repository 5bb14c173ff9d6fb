#pragma once

#include "engine/clips/clip_binding.h"

namespace Pelagrin {

/// Plays one clip at a time on a node: the clockwork that `Animation` and `Animator` share.
class ClipPlayer {
public:
    /// Shows the first frame at once, or begins a cross-fade of `fade` seconds. No clip plays nothing.
    void Start(const AnimationClip& clip, Node& root, float fade = 0);
    void Stop();
    /// Shows a moment of a clip without playing it.
    void Sample(const AnimationClip& clip, Node& root, float time);

    /// Answers whether the clip has reached the end of a pass. `onEvent` may start or stop clips.
    bool Advance(float deltaTime, const std::function<void(const AnimationEvent&)>& onEvent);

    bool IsPlaying() const { return _current != nullptr; }
    float Time() const { return _current ? _current->Time : 0; }

private:
    struct Playback {
        BoundClip Bound;
        float Time = 0;
        /// Negative until the first advance, so that events at time 0 are sent.
        float ReportedTime = -1;

        void Show(float weight) const;
    };

    ClipBinder _binder;
    /// Shared, so that a playback survives being replaced from inside its own frame.
    std::shared_ptr<Playback> _current;
    std::shared_ptr<Playback> _fading;
    float _fade = 0;
};

}
