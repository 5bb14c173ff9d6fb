/*
 * Carries the saved switches for vibration, music, sound and voice over to the haptics and sound
 * services. Each goes through one local helper, so the value at startup and every later change are
 * applied by the same function.
 */
#include "game/services/settings_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Services {

void SettingsService::Initialize() {
    auto follow = [this](bool saved, Event<bool>& changed, auto apply) {
        // Applied directly once, so the services match the saved state before any change event
        // comes.
        apply(saved);
        changed.Subscribe(this, apply);
    };
    follow(_vibrationProgress->VibrationState(), _vibrationProgress->OnVibrateEnableStateChanged,
           [this](bool on) { _vibrate->SetEnabled(on); });
    follow(_audioProgress->MusicState(), _audioProgress->OnMusicEnableStateChanged,
           [this](bool on) { _soundService->SetMusicMixerStage(on); });
    follow(_audioProgress->SoundState(), _audioProgress->OnSoundEnableStateChanged,
           [this](bool on) { _soundService->SetAudioMixerStage(on); });
    follow(_audioProgress->VoiceState(), _audioProgress->OnVoiceEnableStateChanged,
           [this](bool on) { _soundService->SetVoiceMixerStage(on); });
}

REGISTER_RULE(LocalServices, SettingsService);

}
