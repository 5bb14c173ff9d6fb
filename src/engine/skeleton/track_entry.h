#pragma once

#include "engine/clips/clip_data.h"
#include "runtime/event.h"
#include "runtime/object.h"
#include "runtime/task.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace Pelagrin {

struct SkeletalAnimation;

/// One playing, or queued, animation on a track. Set its fields right after it is started.
class TrackEntry : public virtual Object {
public:
    /// No animation makes an empty entry, which mixes the track out.
    TrackEntry(int trackIndex, std::shared_ptr<const SkeletalAnimation> animation, bool loop);

    bool Loop = false;
    float TimeScale = 1;
    /// How much of the animation shows over the tracks below.
    float Alpha = 1;
    /// How long it has played, over all loops.
    float TrackTime = 0;
    /// The track time at which the entry ends, leaving its pose standing. Without one it lasts until it is replaced.
    float TrackEnd = std::numeric_limits<float>::infinity();
    /// The part of the animation that plays.
    float AnimationStart = 0;
    float AnimationEnd = 0;
    /// The cross-fade from the entry before it.
    float MixDuration = 0;
    float MixTime = 0;

    /// At the end of each pass.
    Event<> OnComplete;
    /// When it no longer plays: replaced and mixed out, cleared, or at its track end.
    Event<> OnEnd;
    Event<const AnimationEvent&> OnEvent;
    /// Last of all, once the state lets the entry go: after `OnEnd`, or when it was dropped from the queue.
    Event<> OnDisposed;

    int TrackIndex() const { return _trackIndex; }
    const SkeletalAnimation* Animation() const { return _animation.get(); }
    /// Empty for an empty entry.
    std::string Name() const;
    /// The animation's own length, whatever the entry's start, end and time scale.
    float Duration() const;
    float AnimationTime() const;
    /// The track time at which the running pass ends.
    float CompletionTime() const;
    bool IsComplete() const { return _completed; }
    bool HasEnded() const { return _ended; }
    /// The track time up to which events have been sent. Setting it moves that point without sending any, so an entry
    /// timed by hand sends the events between this and its next track time.
    float AnimationLast() const { return std::max(_reportedTime, 0.0f); }
    void SetAnimationLast(float trackTime) { _reportedTime = trackTime; }

    /// Until the pass ends, or the track end comes first. Never resumes when the entry is replaced before that.
    Task<> WaitCompleted(CancellationToken token = {});
    /// Until `OnEnd`, however that comes about.
    Task<> WaitEnded(CancellationToken token = {});
    /// Throws when the animation has no such event. Never resumes when the entry ends before it.
    Task<> WaitEvent(std::string name, CancellationToken token = {});

private:
    friend class AnimationState;

    struct EventWait {
        std::string Name;
        CompletionSource<> Source;
    };

    float PassLength() const;
    void NotifyEvent(const AnimationEvent& event);
    void NotifyComplete();
    void NotifyEnd();
    void AbandonWaits();

    int _trackIndex;
    std::shared_ptr<const SkeletalAnimation> _animation;
    Ref<TrackEntry> _mixingFrom;
    /// While queued: the track time of the entry before it at which it takes over.
    float _startsAt = 0;
    /// The track time up to which events have been sent; negative before the first update.
    float _reportedTime = -1;
    bool _completed = false;
    bool _ended = false;
    std::optional<CompletionSource<>> _passWait;
    std::optional<CompletionSource<>> _endWait;
    std::vector<EventWait> _eventWaits;
};

}
