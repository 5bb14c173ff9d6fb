/*
 * Wraps an audio source as a reusable controller: it is set up, started by PlaySound, and readied
 * for the next rental by a reset.
 */
#pragma once

#include "core/pools/reset.h"
#include "core/sound/sound_service.h"
#include "engine/audio/audio_source.h"

namespace Pelagrin::Core::SoundSystem {

class SoundController final : public Component, public ISoundController, public PoolSystem::IReset {
public:
    static constexpr float SOFT_STOP_TIME = 0.025f;

    Task<> SoundEnd() override;
    bool Disposed() const override { return IsDestroyed(); }
    void PlaySound(AudioClip audioClip, AudioMixerGroup audioMixerGroup, bool willBeDestroyed) override;
    void MakeLoop() override { _audioSource->SetLoop(true); }
    // Only stored for PlaySound to read, so it has no effect on a clip already started.
    void SetDelay(float delay) override { _delay = delay; }
    void SetVolume(float volume) override { _audioSource->SetVolume(volume); }
    void SoftStop() override { FadeOut(_cts.Token()); }
    // Nothing is destroyed: the node goes back to its pool. The wait belongs to the current play,
    // so call this after PlaySound, not before.
    void DestroyAfterTime(float destroyTime) override { HandBackAfter(destroyTime, _cts.Token()); }
    void SetPitch(float speechSpeed) override { _audioSource->SetPitch(speechSpeed); }

    void ResetState() override;

    FIELDS(_audioSource);

private:
    void WhenDestroyed() override { _cts.Cancel(); }

    Task<> CountAsPlayingFor(float seconds, CancellationToken token);
    Task<> HandBackAfter(float seconds, CancellationToken token);
    Task<> FadeOut(CancellationToken token);

    Handle<AudioSource> _audioSource;
    float _delay = 0;
    // Polled by SoundEnd, which therefore ends at once if asked before PlaySound.
    bool _isPlaying = false;
    /// Ends the waits of one play, so that none of them reaches into the next.
    CancellationSource _cts;
};

}
