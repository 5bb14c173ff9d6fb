/*
 * Plays effects, music and speech on controllers rented from a pool and parented to one root node
 * that outlives scene loads. A request rents a controller with its volume and delay set, and only
 * then starts the clip, because the start reads the delay. Effects and speech schedule their own
 * return, while music loops until StopMusic. Once Dispose has destroyed the root, renting gives an
 * empty handle and nothing plays.
 */
#include "core/sound/pooled_sound_service.h"

#include "core/logging/log.h"
#include "engine/audio/audio.h"

namespace Pelagrin::Core::SoundSystem {

namespace {

constexpr auto SOUND_CONTEXT = "SoundContext";

/// The mixer's parameters.
constexpr auto MUSIC = "Music";
constexpr auto SFX = "SFX";
constexpr auto VOICE = "Voice";

/// Speech that is sped up or slowed down is only a murmur behind its text.
constexpr float AlteredSpeechVolume = 0.08f;

void Switch(std::string_view parameter, bool isOn) {
    Audio::Mixer().SetFloat(parameter, isOn ? 0 : AudioMixer::SilentDecibels);
}

}

SoundService::SoundService()
    : _audioPool(_poolSystem->GetPool<ISoundController>()), _rootSoundObject(Node::Create(SOUND_CONTEXT)) {
    _rootSoundObject->SurviveSceneLoads();
}

void SoundService::Dispose() {
    if (_rootSoundObject)
        _rootSoundObject->DestroyNow();
}

Handle<ISoundController> SoundService::PlaySound(const SoundType& soundType, float delay) {
    const SoundData* sound = FindPlayable(soundType);
    const auto controller = sound ? Rent(sound->Volume, delay > 0 ? delay : sound->Extra.Delay) : nullptr;
    if (controller)
        controller->PlaySound(sound->GetAudioClip(), AudioMixerGroup::SFX, true);
    return controller;
}

Handle<ISoundController> SoundService::PlayMusic(MusicSoundType soundType) {
    // The old track goes first: StopMusic also clears the flag and the handle that are set below.
    StopMusic();
    _isMusicPlayed = true;
    const SoundData* sound = FindPlayable(soundType);
    _musicSoundController = sound ? Rent(sound->Volume, sound->Extra.Delay) : nullptr;
    if (_musicSoundController) {
        _musicSoundController->MakeLoop();
        _musicSoundController->PlaySound(sound->AudioClip, AudioMixerGroup::Music, false);
    }
    return _musicSoundController;
}

// Remaking the pools destroys the controller under our hands; its handle is then false.
void SoundService::StopMusic() {
    if (const Handle<ISoundController> controller = std::exchange(_musicSoundController, nullptr))
        controller->DestroyAfterTime(0);
    _isMusicPlayed = false;
}

void SoundService::SetMusicMixerStage(bool isMusicEnable) {
    Switch(MUSIC, isMusicEnable);
}

void SoundService::SetAudioMixerStage(bool isAudioEnable) {
    Switch(SFX, isAudioEnable);
}

void SoundService::SetVoiceMixerStage(bool isVoiceEnable) {
    Switch(VOICE, isVoiceEnable);
}

Handle<ISoundController> SoundService::PlayVoice(AudioClip clip, float speechSpeed) {
    const Handle<ISoundController> controller = Rent(speechSpeed == 1 ? 1 : AlteredSpeechVolume, 0);
    if (controller) {
        // At speed 2 a clip of 3 seconds runs out after 1.5, so the loop fills the time until the
        // hand-back, which counts the plain length of 3.
        controller->MakeLoop();
        controller->SetPitch(speechSpeed);
        controller->PlaySound(clip, AudioMixerGroup::Voice, true);
    }
    return controller;
}

const SoundData* SoundService::FindPlayable(const SoundType& soundType) const {
    const SoundData* sound = _soundProvider->Get(soundType);
    // The main clip is required even where random clips would be played.
    if (sound && !sound->AudioClip) {
        Log::Game::Error("Audio clip is empty: {0}", soundType.Name());
        return nullptr;
    }
    return sound;
}

Handle<ISoundController> SoundService::Rent(float volume, float delay) {
    const auto controller = _rootSoundObject ? _audioPool->Rent({.Parent = _rootSoundObject}) : nullptr;
    if (controller) {
        // ResetState leaves the volume alone, so a controller that was faded to 0 would stay
        // silent without this.
        controller->SetVolume(volume);
        controller->SetDelay(delay);
    }
    return controller;
}

}
