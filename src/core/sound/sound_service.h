#pragma once

#include "core/sound/sound_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "runtime/task.h"

namespace Pelagrin::Core::SoundSystem {

/// One playing sound. Its handle turns false when the sound has ended and the controller is back in its pool.
class ISoundController : public virtual Object {
public:
    /// Ends one clip length of game time after the play began, or when the sound is stopped.
    virtual Task<> SoundEnd() = 0;
    virtual bool Disposed() const = 0;
    virtual void PlaySound(AudioClip audioClip, AudioMixerGroup audioMixerGroup, bool willBeDestroyed) = 0;
    virtual void MakeLoop() = 0;
    virtual void SetDelay(float delay) = 0;
    virtual void SetVolume(float volume) = 0;
    /// Fades out quickly, without a click.
    virtual void SoftStop() = 0;
    virtual void DestroyAfterTime(float destroyTime) = 0;
    virtual void SetPitch(float speechSpeed) = 0;
};

class ISoundService : public virtual Object {
public:
    /// A delay above 0 replaces the configured one. The handle is empty when the sound is not configured.
    virtual Handle<ISoundController> PlaySound(const SoundType& soundType, float delay = 0) = 0;
    virtual Handle<ISoundController> PlayMusic(MusicSoundType soundType) = 0;
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlayed() const = 0;
    virtual void SetMusicMixerStage(bool isMusicEnable) = 0;
    virtual void SetAudioMixerStage(bool isAudioEnable) = 0;
    virtual void SetVoiceMixerStage(bool isVoiceEnable) = 0;
    virtual Handle<ISoundController> PlayVoice(AudioClip clip, float speechSpeed) = 0;
};

/// For the views that all answer one tap at once: it limits how many copies of a sound play together.
class IMechanicsSoundService : public virtual Object {
public:
    /// A caller, usually `this`, is never limited by its own sounds. `id` is its category, and changes nothing.
    virtual void PlaySound(const SoundType& sound, const void* caller, std::string_view id) = 0;
};

}
