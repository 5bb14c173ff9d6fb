/*
 * Gives out handles to pooled controllers for effects, music and speech, each empty when nothing
 * could be played, while the service itself remembers only the current music.
 */
#pragma once

#include "core/pools/pool_system.h"
#include "core/sound/sound_config.h"
#include "core/sound/sound_service.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::SoundSystem {

/// Plays each sound on a pooled controller, which goes back by itself.
class SoundService final : public ISoundService, public IDisposable {
public:
    SoundService();
    void Dispose() override;

    Handle<ISoundController> PlaySound(const SoundType& soundType, float delay = 0) override;
    Handle<ISoundController> PlayMusic(MusicSoundType soundType) override;
    void StopMusic() override;
    bool IsMusicPlayed() const override { return _isMusicPlayed; }
    void SetMusicMixerStage(bool isMusicEnable) override;
    void SetAudioMixerStage(bool isAudioEnable) override;
    void SetVoiceMixerStage(bool isVoiceEnable) override;
    Handle<ISoundController> PlayVoice(AudioClip clip, float speechSpeed) override;

private:
    const SoundData* FindPlayable(const SoundType& soundType) const;
    /// Empty once the game is shutting down.
    Handle<ISoundController> Rent(float volume, float delay);

    // Must stay above _audioPool: members are built in this order, and the pool is fetched through
    // it.
    Inject<PoolSystem::IPoolSystem> _poolSystem;
    Inject<ISoundConfigProvider> _soundProvider;
    Ref<PoolSystem::IPoolSource<ISoundController>> _audioPool;
    Handle<Node> _rootSoundObject;
    Handle<ISoundController> _musicSoundController;
    // Set by the request for music, so it is true even when the sound has no entry and nothing
    // plays.
    bool _isMusicPlayed = false;
};

}
