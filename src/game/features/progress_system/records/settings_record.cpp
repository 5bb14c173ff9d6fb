/*
 * Keeps the switches in integer preferences; each change goes through Switch, which stores,
 * announces and saves, so loading and resetting announce as well.
 */
#include "game/features/progress_system/records/settings_record.h"

#include "core/data/settings_persistent_model.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Popups {

using Core::Data::SettingsPersistentModel;
using Core::Services::ProgressValue;

SettingsProgress::SettingsProgress() : ProgressRecord(Core::Data::ProgressType::Settings) {
    // Puts the defaults over the stored music, sound and vibration switches until Take brings the
    // loaded ones.
    ClearData();
}

ProgressValue SettingsProgress::GetData() {
    return ProgressValue(SettingsPersistentModel{MusicState(), SoundState(), VibrationState()});
}

void SettingsProgress::ClearData() {
    SetVibrationState(DefaultVibrationState);
    SetSoundState(true);
    SetMusicState(true);
}

bool SettingsProgress::IsOn(const char* key, bool byDefault) {
    // A stored number other than 1 reads as off.
    return Preferences::GetInt(key, byDefault) == 1;
}

void SettingsProgress::Switch(const char* key, bool on, const Event<bool>& changed) {
    // Stored before the event, so a listener reading the switch back gets the new value.
    Features::ProgressSystem::SavedValue::RestoreInt(key, on);
    changed.Invoke(on);
    SaveProgress();
}

void SettingsProgress::Take(const ProgressValue& data, bool) {
    const auto model = data.As<SettingsPersistentModel>();
    SetMusicState(model.MusicState);
    SetSoundState(model.SoundState);
    SetVibrationState(model.VibrationState);
}

}
