/*
 * Reactions that attach to a quick-time event's player: they invoke callbacks, start a timer, or
 * drive skeleton animations from its signals and progress. The wrapped variants first load their
 * skeleton through an asset wrapper and let go of it on unloading. Without a skeleton, the
 * animation steps do nothing.
 */
#include "kits/qte/reactions.h"

#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <algorithm>

namespace Vantrel::Qte {

using namespace Pelagrin;

REGISTER_TYPE(CallbackReaction);
REGISTER_TYPE(TimeoutSignal);
REGISTER_TYPE(SkeletonProgressAnimation);
REGISTER_TYPE(SkeletonReaction);
REGISTER_TYPE(WrappedSkeletonReaction);
REGISTER_TYPE(WrappedSkeletonProgressAnimator);

void CallbackReaction::SubscribeEvents(Ref<IQtePlayer> player) {
    // The player keeps the callback and may outlive this component, so the callback holds a handle
    // and tests it before use.
    const Handle<CallbackReaction> self(this);
    player->Subscribe(m_signalID, [self] {
        if (self)
            self->m_callback.Invoke();
    });
}

void TimeoutSignal::SubscribeEvents(Ref<IQtePlayer> player) {
    _player = player;
    _started = false;
    // Without a start signal the timer runs from the moment of subscribing. Otherwise the first
    // firing starts it, and _started keeps later firings from starting another.
    if (m_startSignal.empty()) {
        RunTimer();
        return;
    }
    const Handle<TimeoutSignal> self(this);
    player->Subscribe(m_startSignal, [self] {
        if (self && !self->_started)
            self->RunTimer();
    });
}

Task<> TimeoutSignal::RunTimer() {
    _started = true;
    // The local reference keeps the player alive through the delay, and the signal goes to this
    // player even if _player is replaced meanwhile.
    const Ref<IQtePlayer> player = _player;
    co_await Delay(m_timerDuration);
    player->Invoke(m_invokeSignal);
}

void SkeletonProgressAnimationWrapped::SubscribeEvents(Ref<IQtePlayer> player) {
    _player = player;
    const Handle<SkeletonProgressAnimationWrapped> self(this);
    player->WillUpdate.Subscribe(this, &SkeletonProgressAnimationWrapped::FollowProgress);
    player->Complete.Subscribe(this, &SkeletonProgressAnimationWrapped::Finish);
    // The animation is set only in this call, so a skeleton that has to be loaded must be there
    // before subscribing.
    if (!m_skeleton)
        return;
    _trackEntry = m_skeleton->State().SetAnimation(m_track, m_animation, false);
    // A time scale of 0 stops the entry from running by itself; FollowProgress places it from the
    // player's progress instead.
    _trackEntry->TimeScale = 0;
    _trackEntry->MixDuration = m_mixDuration;
    // Animation and event start at the same share: an offset of 0.25 puts a two-second animation
    // at 0.5 seconds and the progress at 0.25.
    _trackEntry->TrackTime = _timerOffset * _trackEntry->Duration();
    player->SetProgress(_timerOffset);
}

void SkeletonProgressAnimationWrapped::FollowProgress() {
    if (_trackEntry && _player)
        _trackEntry->TrackTime = _trackEntry->CompletionTime() * std::clamp(_player->Progress(), 0.0f, 1.0f);
}

void SkeletonProgressAnimationWrapped::Finish() {
    // The track is cleared only while it still plays this entry, so an animation that has since
    // replaced it is left alone.
    if (m_removeOnCompletion && m_skeleton && m_skeleton->State().GetCurrent(m_track) == _trackEntry)
        m_skeleton->State().SetEmptyAnimation(m_track, m_mixOutDuration);
}

void SkeletonReactionWrapped::InitializeOnStart() {
    if (!m_skeleton)
        m_skeleton = GetComponent<SkeletonAnimation>();
    if (m_skeleton)
        m_skeleton->State().OnEnd.Subscribe(this, &SkeletonReactionWrapped::OnTrackEntryDisposed);
}

// Forgets an entry once its track has ended, so _removableEntries does not keep finished ones
// until the event completes.
void SkeletonReactionWrapped::OnTrackEntryDisposed(TrackEntry& disposed) {
    std::erase_if(_removableEntries, [&disposed](const Ref<TrackEntry>& entry) { return entry.Get() == &disposed; });
}

void SkeletonReactionWrapped::SubscribeEvents(Ref<IQtePlayer> player) {
    player->Complete.Subscribe(this, &SkeletonReactionWrapped::EventComplete);
    const Handle<SkeletonReactionWrapped> self(this);
    for (size_t index = 0; index < m_reactions.size(); ++index) {
        // The index is looked up at firing time and checked against the size, since a reference
        // into m_reactions would dangle if the vector changed.
        player->Subscribe(m_reactions[index].m_signal, [self, index] {
            if (self && index < self->m_reactions.size())
                self->Play(self->m_reactions[index]);
        });
    }
}

bool SkeletonReactionWrapped::ShouldPlay(const Reaction& reaction) const {
    const Ref<TrackEntry> current = m_skeleton->State().GetCurrent(reaction.m_trackIndex);
    if (!current || current->Name() != reaction.m_animation)
        return true;
    const float length = current->AnimationEnd - current->AnimationStart;
    const float position =
        length == 0 ? 0 : std::clamp((current->AnimationTime() - current->AnimationStart) / length, 0.0f, 1.0f);
    return position >= reaction.m_repeatThreshold;
}

void SkeletonReactionWrapped::Play(const Reaction& reaction) {
    if (!m_skeleton)
        return;
    // An empty name means fading the track out over the mix duration, with no repeat check.
    if (reaction.m_animation.empty()) {
        m_skeleton->State().SetEmptyAnimation(reaction.m_trackIndex, reaction.m_mixDuration);
        return;
    }
    if (!ShouldPlay(reaction))
        return;
    const Ref<TrackEntry> entry =
        m_skeleton->State().SetAnimation(reaction.m_trackIndex, reaction.m_animation, reaction.m_loop);
    entry->MixDuration = reaction.m_mixDuration;
    if (reaction.m_removeOnCompletion)
        _removableEntries.push_back(entry);
}

// Fades out the marked animations that are still current on their tracks; a track that has moved
// on keeps what it plays.
void SkeletonReactionWrapped::EventComplete() {
    if (m_skeleton)
        for (const Ref<TrackEntry>& entry : _removableEntries)
            if (m_skeleton->State().GetCurrent(entry->TrackIndex()) == entry)
                m_skeleton->State().SetEmptyAnimation(entry->TrackIndex(), 0.2f);
    _removableEntries.clear();
}

namespace {

/// The skeleton that the wrapper's instance carries, once the wrapper has loaded it for the user.
Task<Handle<SkeletonAnimation>> LoadSkeleton(Handle<SceneObjectAssetWrapper> wrapper, Handle<IWrapperUser> user) {
    if (!wrapper)
        co_return nullptr;
    const Handle<Node> instance = co_await wrapper->LoadAsset(user);
    co_return instance ? instance->GetComponentInChildren<SkeletonAnimation>(Search::All) : nullptr;
}

}

// The OnEnd subscription has to wait for the load, as there is no skeleton state to subscribe to
// before it.
Task<> WrappedSkeletonReaction::PreloadAssets() {
    m_skeleton = co_await LoadSkeleton(m_wrappedAsset, Handle<IWrapperUser>(this));
    if (m_skeleton)
        m_skeleton->State().OnEnd.Subscribe(this, &WrappedSkeletonReaction::OnTrackEntryDisposed);
}

void WrappedSkeletonReaction::UnloadAssets() {
    // Unsubscribing needs the skeleton, so it comes before the handle is cleared and the asset
    // released.
    if (m_skeleton)
        m_skeleton->State().OnEnd.Unsubscribe(this);
    m_skeleton = nullptr;
    if (m_wrappedAsset)
        m_wrappedAsset->UnloadAsset(*this);
}

Task<> WrappedSkeletonProgressAnimator::PreloadAssets() {
    m_skeleton = co_await LoadSkeleton(m_wrappedAsset, Handle<IWrapperUser>(this));
}

void WrappedSkeletonProgressAnimator::UnloadAssets() {
    m_skeleton = nullptr;
    if (m_wrappedAsset)
        m_wrappedAsset->UnloadAsset(*this);
}

}
