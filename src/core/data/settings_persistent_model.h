/*
 * Holds the music, sound and vibration switches, all off until set.
 */
#pragma once

#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

struct SettingsPersistentModel {
    bool MusicState = false;
    bool SoundState = false;
    bool VibrationState = false;

    FIELDS(MusicState, SoundState, VibrationState);
};

}
