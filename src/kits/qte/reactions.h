#pragma once

#include "engine/assets/asset_wrapper.h"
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

/// Holds an animation of a skeleton at the event's progress. The skeleton is the subclass's to give.
class SkeletonProgressAnimationWrapped : public ReactionComponent {
protected:
    void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) override;

    Pelagrin::Handle<Pelagrin::SkeletonAnimation> m_skeleton;

private:
    void FollowProgress();
    void Finish();

    std::string m_animation;
    int m_track = 0;
    float m_mixDuration = 0;
    bool m_removeOnCompletion = false;
    float m_mixOutDuration = 0.1f;
    float _timerOffset = 0;
    Pelagrin::Ref<Pelagrin::TrackEntry> _trackEntry;
    Pelagrin::Ref<IQtePlayer> _player;

    FIELDS(m_animation, m_track, m_mixDuration, m_removeOnCompletion, m_mixOutDuration, _timerOffset);
};

/// The same over a skeleton of the scene.
class SkeletonProgressAnimation final : public SkeletonProgressAnimationWrapped {
    FIELDS_AFTER(SkeletonProgressAnimationWrapped, m_skeleton);
};

/// Plays animations of a skeleton on signals. The skeleton is the subclass's to give.
class SkeletonReactionWrapped : public ReactionComponent {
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

protected:
    /// As the component starts: hears the skeleton let go of its entries.
    virtual void InitializeOnStart();
    void OnTrackEntryDisposed(Pelagrin::TrackEntry& disposed);
    void SubscribeEvents(Pelagrin::Ref<IQtePlayer> player) override;

    Pelagrin::Handle<Pelagrin::SkeletonAnimation> m_skeleton;

private:
    void WhenStarted() final { InitializeOnStart(); }
    void Play(const Reaction& reaction);
    bool ShouldPlay(const Reaction& reaction) const;
    void EventComplete();

    std::vector<Reaction> m_reactions;
    std::vector<Pelagrin::Ref<Pelagrin::TrackEntry>> _removableEntries;

    FIELDS(m_reactions);
};

/// The same over a skeleton of the scene, or of its own node.
class SkeletonReaction final : public SkeletonReactionWrapped {
    FIELDS_AFTER(SkeletonReactionWrapped, m_skeleton);
};

/// Plays animations on signals over a skeleton that a wrapper loads for the event and lets go after it.
class WrappedSkeletonReaction final : public SkeletonReactionWrapped,
                                      public Pelagrin::IWrapperUser,
                                      public IAssetPreloader {
public:
    Pelagrin::Task<> PreloadAssets() override;
    void UnloadAssets() override;

private:
    /// The skeleton does not exist before the preload.
    void InitializeOnStart() override {}

    Pelagrin::Handle<Pelagrin::SceneObjectAssetWrapper> m_wrappedAsset;

    FIELDS_AFTER(SkeletonReactionWrapped, m_wrappedAsset);
};

/// Holds an animation at the event's progress over a skeleton that a wrapper loads for the event and lets go after.
class WrappedSkeletonProgressAnimator final : public SkeletonProgressAnimationWrapped,
                                              public Pelagrin::IWrapperUser,
                                              public IAssetPreloader {
public:
    Pelagrin::Task<> PreloadAssets() override;
    void UnloadAssets() override;

private:
    Pelagrin::Handle<Pelagrin::SceneObjectAssetWrapper> m_wrappedAsset;

    FIELDS_AFTER(SkeletonProgressAnimationWrapped, m_wrappedAsset);
};
}
