#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable_director.h"
#include "kits/qte/reactions.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IAudioProgress;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}
namespace Vantrel::Building {
class IStorySpecialQuestProgress;
}

namespace Pelagrin::Game::Features::Story {

/// Silences the audio tracks of the timeline beside it while the player has sound off. A timeline set later (one
/// loaded on demand) takes the setting as it arrives.
class AudioTimelineDirector final : public Component {
public:
    void UpdateAudio(bool active);

private:
    void WhenCreated() override;
    void LateUpdate() override;

    Handle<PlayableDirector> _director;
    const Timeline* _applied = nullptr;
    InjectOptional<Core::Services::IAudioProgress> _audioProgress;

    FIELDS(_director);
};

/// Marks the sound sources of a scene: they follow the sound setting, not the music's.
class AudioSourceIgnoreMute final : public Component {};

/// Mutes the scene's sources by the player's settings: the sound sources (of sound reactions and marked objects) by
/// the sound setting, the others by the music setting.
class AudioSourceReceiver final : public Component {
public:
    void UpdateMusicAudio(bool active);
    void UpdateSoundAudio(bool active);

private:
    void WhenCreated() override;
    void SearchAudioSources();

    std::vector<Handle<AudioSource>> _audioMusicSource;
    std::vector<Handle<AudioSource>> _audioSoundSource;
    InjectOptional<Core::Services::IAudioProgress> _audioProgress;
};

/// Starts and stops sources as the scene opens, by the progress of the special story's building blocks.
class AudioSourceRestore final : public Component {
public:
    void Play();
    void Stop();
    void Restore();

private:
    void WhenCreated() override;
    void WhenStarted() override;
    void Check();

    std::vector<std::string> _blockId;
    std::vector<Handle<AudioSource>> _play;
    std::vector<Handle<AudioSource>> _stop;
    InjectOptional<Vantrel::Building::IStorySpecialQuestProgress> _questProgress;
    InjectOptional<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgressProvider;

    FIELDS(_blockId, _play, _stop);
};

/// Plays its source when the signal fires, if the player has sound on.
class SoundReaction final : public Vantrel::Qte::ReactionComponent {
private:
    void SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) override;

    std::string _signal;
    Handle<AudioSource> _audioSource;
    InjectOptional<Core::Services::IAudioProgress> _audioProgress;

    FIELDS(_signal, _audioSource);
};

}
