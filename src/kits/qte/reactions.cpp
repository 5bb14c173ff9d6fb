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

void CallbackReaction::SubscribeEvents(Ref<IQtePlayer> player) {
    const Handle<CallbackReaction> self(this);
    player->Subscribe(m_signalID, [self] {
        if (self)
            self->m_callback.Invoke();
    });
}

void TimeoutSignal::SubscribeEvents(Ref<IQtePlayer> player) {
    _player = player;
    _started = false;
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
    const Ref<IQtePlayer> player = _player;
    co_await Delay(m_timerDuration);
    player->Invoke(m_invokeSignal);
}

void SkeletonProgressAnimation::SubscribeEvents(Ref<IQtePlayer> player) {
    _player = player;
    const Handle<SkeletonProgressAnimation> self(this);
    player->WillUpdate.Subscribe(this, &SkeletonProgressAnimation::FollowProgress);
    player->Complete.Subscribe(this, &SkeletonProgressAnimation::Finish);
    if (!m_skeleton)
        return;
    _trackEntry = m_skeleton->State().SetAnimation(m_track, m_animation, false);
    _trackEntry->TimeScale = 0;
    _trackEntry->MixDuration = m_mixDuration;
    _trackEntry->TrackTime = _timerOffset * _trackEntry->Duration();
    player->SetProgress(_timerOffset);
}

void SkeletonProgressAnimation::FollowProgress() {
    if (_trackEntry && _player)
        _trackEntry->TrackTime = _trackEntry->CompletionTime() * std::clamp(_player->Progress(), 0.0f, 1.0f);
}

void SkeletonProgressAnimation::Finish() {
    if (m_removeOnCompletion && m_skeleton && m_skeleton->State().GetCurrent(m_track) == _trackEntry)
        m_skeleton->State().SetEmptyAnimation(m_track, m_mixOutDuration);
}

void SkeletonReaction::WhenStarted() {
    if (!m_skeleton)
        m_skeleton = GetComponent<SkeletonAnimation>();
    if (m_skeleton)
        m_skeleton->State().OnEnd.Subscribe(this, [this](TrackEntry& ended) {
            std::erase_if(_removableEntries, [&ended](const Ref<TrackEntry>& entry) { return entry.Get() == &ended; });
        });
}

void SkeletonReaction::SubscribeEvents(Ref<IQtePlayer> player) {
    player->Complete.Subscribe(this, &SkeletonReaction::EventComplete);
    const Handle<SkeletonReaction> self(this);
    for (size_t index = 0; index < m_reactions.size(); ++index) {
        player->Subscribe(m_reactions[index].m_signal, [self, index] {
            if (self && index < self->m_reactions.size())
                self->Play(self->m_reactions[index]);
        });
    }
}

bool SkeletonReaction::ShouldPlay(const Reaction& reaction) const {
    const Ref<TrackEntry> current = m_skeleton->State().GetCurrent(reaction.m_trackIndex);
    if (!current || current->Name() != reaction.m_animation)
        return true;
    const float length = current->AnimationEnd - current->AnimationStart;
    const float position =
        length == 0 ? 0 : std::clamp((current->AnimationTime() - current->AnimationStart) / length, 0.0f, 1.0f);
    return position >= reaction.m_repeatThreshold;
}

void SkeletonReaction::Play(const Reaction& reaction) {
    if (!m_skeleton)
        return;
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

void SkeletonReaction::EventComplete() {
    if (m_skeleton)
        for (const Ref<TrackEntry>& entry : _removableEntries)
            if (m_skeleton->State().GetCurrent(entry->TrackIndex()) == entry)
                m_skeleton->State().SetEmptyAnimation(entry->TrackIndex(), 0.2f);
    _removableEntries.clear();
}

}
