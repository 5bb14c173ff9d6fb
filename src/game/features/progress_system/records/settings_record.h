/*
 * Offers the audio and vibration settings as plain on/off switches. Getters read their preference
 * key at each call, and setters hand key, value and event to Switch, so no switch is held in a
 * field that could fall out of step.
 */
#pragma once

#include "core/services/settings_progress.h"
#include "game/features/progress_system/records/progress_record.h"

namespace Pelagrin::Game::Popups {

// The bases are virtual, so that a parent they share exists once in the object.
class ISettingsProgress : public virtual Core::Services::IAudioProgress,
                          public virtual Core::Services::IVibrationProgress,
                          public virtual Core::Services::IPersistent {};

/// The switches live in keys of their own. All but the voice start from their defaults and are then loaded.
class SettingsProgress final : public Features::ProgressSystem::ProgressRecord, public ISettingsProgress {
public:
    static constexpr auto MUSIC_KEY = "settings_music";
    static constexpr auto SFX_KEY = "settings_sfx";
    static constexpr auto VOICE_KEY = "settings_voice";
    static constexpr auto VIBRATION_KEY = "settings_vibration";

    SettingsProgress();

    bool MusicState() const override { return IsOn(MUSIC_KEY, true); }
    void SetMusicState(bool on) override { Switch(MUSIC_KEY, on, OnMusicEnableStateChanged); }
    bool SoundState() const override { return IsOn(SFX_KEY, true); }
    void SetSoundState(bool on) override { Switch(SFX_KEY, on, OnSoundEnableStateChanged); }
    // Voice takes no part in GetData, Take or ClearData, so its key changes only through
    // SetVoiceState here.
    bool VoiceState() const override { return IsOn(VOICE_KEY, true); }
    void SetVoiceState(bool on) override { Switch(VOICE_KEY, on, OnVoiceEnableStateChanged); }
    bool VibrationState() const override { return IsOn(VIBRATION_KEY, DefaultVibrationState); }
    void SetVibrationState(bool on) override { Switch(VIBRATION_KEY, on, OnVibrateEnableStateChanged); }

    Core::Services::ProgressValue GetData() override;
    void ClearData() override;

private:
    // Serves both as the reset value and as the answer for a missing key, so the two agree.
    static constexpr bool DefaultVibrationState = false;

    static bool IsOn(const char* key, bool byDefault);
    void Switch(const char* key, bool on, const Event<bool>& changed);
    void Take(const Core::Services::ProgressValue& data, bool notify) override;
};

}
