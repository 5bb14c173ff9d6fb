/*
 * Runs the timed waits of a play, namely its playing mark, its hand-back to the pool and its fade,
 * all tied to one cancellation source so that resetting the controller ends them together.
 */
#include "core/sound/sound_controller.h"

#include "core/pools/pool_behavior.h"

namespace Pelagrin::Core::SoundSystem {

REGISTER_TYPE(SoundController);

// The handle tells this play from the next one, should the controller be rented again within the frame.
Task<> SoundController::SoundEnd() {
    return WaitUntil([self = Handle<SoundController>(this)] { return !self || !self->_isPlaying; });
}

void SoundController::PlaySound(AudioClip audioClip, AudioMixerGroup audioMixerGroup, bool willBeDestroyed) {
    // Has to come first, since DestroyAfterTime below takes its token from the restarted source.
    const CancellationToken token = _cts.Restart();
    _audioSource->Clip = audioClip;
    _audioSource->Group = audioMixerGroup;
    _audioSource->PlayDelayed(_delay);
    CountAsPlayingFor(audioClip.Length(), token);
    if (willBeDestroyed)
        DestroyAfterTime(audioClip.Length() + _delay);
}

void SoundController::ResetState() {
    // A hand-back still waiting would otherwise return the controller in the middle of its next
    // rental.
    _cts.Cancel();
    _delay = 0;
    _isPlaying = false;
    _audioSource->Stop();
    _audioSource->SetPitch(1);
    _audioSource->SetLoop(false);
}

Task<> SoundController::CountAsPlayingFor(float seconds, CancellationToken token) {
    _isPlaying = true;
    co_await Delay(seconds, token);
    _isPlaying = false;
}

Task<> SoundController::HandBackAfter(float seconds, CancellationToken token) {
    co_await Delay(seconds, token);
    PoolSystem::TryReturn(GetNode());
}

Task<> SoundController::FadeOut(CancellationToken token) {
    const float start = _audioSource->Volume();
    for (float elapsed = 0; elapsed < SOFT_STOP_TIME; elapsed += FrameTime::Delta()) {
        // From volume 0.8, at 0.01 of the 0.025 seconds, this gives 0.8 * (1 - 0.4) = 0.48. Only
        // the volume falls; the controller stays rented until its hand-back.
        SetVolume(start * (1 - elapsed / SOFT_STOP_TIME));
        co_await NextFrame(token);
    }
    SetVolume(0);
}

}
