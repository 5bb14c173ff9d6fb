#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "kits/qte/qte.h"

#include <set>

namespace Vantrel::Qte {

/// A reaction of an event's scene object; a disabled one stays silent for the events built meanwhile.
class ReactionComponent : public Pelagrin::Component, public IQteSubscriber {
public:
    void Subscribe(Pelagrin::Ref<IQtePlayer> player) final {
        if (IsEnabled())
            SubscribeEvents(std::move(player));
    }

protected:
    virtual void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) = 0;
};

/// Calls the template's operations when the signal fires.
class CallbackReaction final : public ReactionComponent {
private:
    void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) override;

    std::string m_signalID;
    Pelagrin::Event<> m_callback;

    FIELDS(m_signalID, m_callback);
};

/// Fires a signal some time after another one (or after the event is built): how an event times out. The timer runs
/// on after the event ends.
class TimeoutSignal final : public ReactionComponent {
private:
    void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) override;
    Pelagrin::Task<> RunTimer();

    std::string m_startSignal;
    std::string m_invokeSignal;
    float m_timerDuration = 5;
    Pelagrin::Ref<IQtePlayer> _player;
    bool _started = false;

    FIELDS(m_startSignal, m_invokeSignal, m_timerDuration);
};

/// Holds an animation of a skeleton at the event's progress.
class SkeletonProgressAnimation final : public ReactionComponent {
private:
    void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) override;
    void FollowProgress();
    void Finish();

    Pelagrin::Handle<Pelagrin::SkeletonAnimation> m_skeleton;
    std::string m_animation;
    int m_track = 0;
    float m_mixDuration = 0;
    bool m_removeOnCompletion = false;
    float m_mixOutDuration = 0.1f;
    float _timerOffset = 0;
    Pelagrin::Ref<Pelagrin::TrackEntry> _trackEntry;
    Pelagrin::Ref<IQtePlayer> _player;

    FIELDS(m_skeleton, m_animation, m_track, m_mixDuration, m_removeOnCompletion, m_mixOutDuration, _timerOffset);
};

/// Plays animations of a skeleton on signals.
class SkeletonReaction final : public ReactionComponent {
public:
    struct Reaction {
        std::string m_signal;
        /// None clears the track.
        std::string m_animation;
        int m_trackIndex = 0;
        float m_mixDuration = 0.1f;
        /// How much of the animation that plays must have passed before it starts again.
        float m_repeatThreshold = 0;
        bool m_loop = false;
        /// Cleared from the skeleton when the event ends.
        bool m_removeOnCompletion = false;

        FIELDS(m_signal, m_animation, m_trackIndex, m_mixDuration, m_repeatThreshold, m_loop, m_removeOnCompletion);
    };

private:
    void WhenStarted() override;
    void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) override;
    void Play(const Reaction& reaction);
    bool ShouldPlay(const Reaction& reaction) const;
    void EventComplete();

    Pelagrin::Handle<Pelagrin::SkeletonAnimation> m_skeleton;
    std::vector<Reaction> m_reactions;
    std::vector<Pelagrin::Ref<Pelagrin::TrackEntry>> _removableEntries;

    FIELDS(m_skeleton, m_reactions);
};

}
