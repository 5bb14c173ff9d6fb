/*
 * Declares the player's sound and vibration switches as pairs of getter and setter, with an event
 * for each switch that carries a bool, so that listeners can follow a change without polling.
 */
#pragma once

#include "runtime/event.h"

namespace Pelagrin::Core::Services {

/// The player's sound switches. Each setter raises its event and saves.
class IAudioProgress : public virtual Object {
public:
    Event<bool> OnSoundEnableStateChanged;
    Event<bool> OnMusicEnableStateChanged;
    Event<bool> OnVoiceEnableStateChanged;

    virtual bool MusicState() const = 0;
    virtual void SetMusicState(bool on) = 0;
    virtual bool SoundState() const = 0;
    virtual void SetSoundState(bool on) = 0;
    virtual bool VoiceState() const = 0;
    virtual void SetVoiceState(bool on) = 0;
};

// Separate from the sound switches, so code that needs only vibration does not depend on them.
class IVibrationProgress : public virtual Object {
public:
    Event<bool> OnVibrateEnableStateChanged;

    virtual bool VibrationState() const = 0;
    virtual void SetVibrationState(bool on) = 0;
};

}
