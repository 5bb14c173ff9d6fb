/*
 * Applies the player's sound and music settings to timelines, scene sources and signal-driven
 * sounds, and starts or stops chosen sources as a scene opens. AudioTimelineDirector and
 * AudioSourceReceiver take the current setting when created and then follow its change events,
 * whereas SoundReaction reads it when its signal fires. Without an injected progress service the
 * first two change no muting by themselves, and SoundReaction plays. AudioSourceRestore stands
 * apart: it looks at quest progress, not at the settings.
 */
#include "game/features/story/pages/story_audio.h"

#include "core/data/story_types.h"
#include "core/services/settings_progress.h"
#include "engine/scene/scenes.h"
#include "engine/timeline/audio_track.h"
#include "game/features/progress_system/story_progress.h"
#include "kits/building/progress.h"
#include "kits/building/quest_progress.h"
#include "runtime/type_registry.h"

#include <algorithm>

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(AudioTimelineDirector);
REGISTER_TYPE(AudioSourceIgnoreMute);
REGISTER_TYPE(AudioSourceReceiver);
REGISTER_TYPE(AudioSourceRestore, OPERATION(Play), OPERATION(Stop), OPERATION(Restore));
REGISTER_TYPE(SoundReaction);

void AudioTimelineDirector::WhenCreated() {
    if (!_director)
        _director = GetComponent<PlayableDirector>();
    if (!_audioProgress)
        return;
    UpdateAudio(_audioProgress->SoundState());
    _audioProgress->OnSoundEnableStateChanged.Subscribe(this, &AudioTimelineDirector::UpdateAudio);
}

void AudioTimelineDirector::LateUpdate() {
    // Polls for a timeline swapped in after creation; comparing with _applied keeps the tracks
    // from being walked every frame.
    if (_audioProgress && _director && _director->GetTimeline().Get() != _applied)
        UpdateAudio(_audioProgress->SoundState());
}

void AudioTimelineDirector::UpdateAudio(bool active) {
    if (!_director)
        _director = GetComponent<PlayableDirector>();
    const Ref<Timeline>& timeline = _director ? _director->GetTimeline() : Ref<Timeline>();
    // Recorded even when null, so that LateUpdate doesn't come back here each frame once a
    // timeline has been taken away.
    _applied = timeline.Get();
    if (!timeline)
        return;
    for (const Ref<TimelineTrack>& track : timeline->OutputTracks()) {
        if (dynamic_cast<const AudioTrack*>(track.Get()))
            track->Muted = !active;
    }
}

void AudioSourceReceiver::WhenCreated() {
    SearchAudioSources();
    if (!_audioProgress)
        return;
    UpdateMusicAudio(_audioProgress->MusicState());
    UpdateSoundAudio(_audioProgress->SoundState());
    _audioProgress->OnMusicEnableStateChanged.Subscribe(this, &AudioSourceReceiver::UpdateMusicAudio);
    _audioProgress->OnSoundEnableStateChanged.Subscribe(this, &AudioSourceReceiver::UpdateSoundAudio);
}

void AudioSourceReceiver::SearchAudioSources() {
    // The sound sources stay out of the music's list, so that the music switch never silences them.
    std::vector<const AudioSource*> sounds;
    // A node with both a SoundReaction and an AudioSourceIgnoreMute enters its sources twice,
    // which just repeats the same SetMute.
    const auto addSounds = [&](const Node& node) {
        for (const Handle<AudioSource>& source : node.GetComponents<AudioSource>()) {
            _audioSoundSource.push_back(source);
            sounds.push_back(source.Get());
        }
    };
    Node& root = GetNode();
    for (const Handle<SoundReaction>& reaction : root.GetComponentsInChildren<SoundReaction>(Search::All))
        addSounds(reaction->GetNode());
    for (const Handle<AudioSourceIgnoreMute>& marked : root.GetComponentsInChildren<AudioSourceIgnoreMute>(Search::All))
        addSounds(marked->GetNode());
    // Comes last because it takes what the two passes above left over. The lists are filled at
    // creation, so a source added later follows neither switch.
    for (const Handle<AudioSource>& source : root.GetComponentsInChildren<AudioSource>(Search::All))
        if (std::ranges::find(sounds, source.Get()) == sounds.end())
            _audioMusicSource.push_back(source);
}

void AudioSourceReceiver::UpdateMusicAudio(bool active) {
    for (const Handle<AudioSource>& source : _audioMusicSource)
        if (source)
            source->SetMute(!active);
}

void AudioSourceReceiver::UpdateSoundAudio(bool active) {
    for (const Handle<AudioSource>& source : _audioSoundSource)
        if (source)
            source->SetMute(!active);
}

void AudioSourceRestore::WhenCreated() {
    Check();
}

void AudioSourceRestore::WhenStarted() {
    // Play before Stop, the reverse of Restore: a source in both lists ends up stopped here but
    // playing after Restore.
    Play();
    Stop();
}

void AudioSourceRestore::Check() {
    // No block ids means no condition: the lists apply at once.
    if (_blockId.empty()) {
        Restore();
        return;
    }
    if (!_roadmapProgressProvider || _roadmapProgressProvider->StoryType() != Core::Data::StoryType::Special ||
        !_questProgress)
        return;
    const Ref<Vantrel::Building::BuildingModeProgressData> data = _questProgress->ProgressData();
    if (!data)
        return;
    for (const auto& [questId, progress] : data->QuestProgresses) {
        if (!progress)
            continue;
        // Looks at the first started block of each quest alone. With "b" in _blockId, a quest
        // whose block a is not started and whose block b is leads to Restore; one match is enough
        // and ends the search.
        const auto started =
            std::ranges::find_if(progress->blocks, [](const Vantrel::Building::Progress::Block& block) {
                return block.status == Vantrel::Building::QuestBlockStatus::Started;
            });
        if (started != progress->blocks.end() && std::ranges::find(_blockId, started->id) != _blockId.end()) {
            Restore();
            return;
        }
    }
}

void AudioSourceRestore::Play() {
    for (const Handle<AudioSource>& source : _play)
        if (source && !source->IsPlaying())
            source->Play();
}

void AudioSourceRestore::Stop() {
    for (const Handle<AudioSource>& source : _stop)
        if (source)
            source->Stop();
}

void AudioSourceRestore::Restore() {
    Stop();
    Play();
}

void SoundReaction::SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) {
    // The subscription may outlive this component, so the lambda holds a Handle and checks it
    // instead of keeping a bare this.
    const Handle<SoundReaction> self(this);
    player->Subscribe(_signal, [self] {
        if (self && self->_audioSource && (!self->_audioProgress || self->_audioProgress->SoundState()))
            self->_audioSource->Play();
    });
}

}
