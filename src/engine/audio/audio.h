#pragma once

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"

#include <deque>

namespace Pelagrin {

/// One sound as it began.
struct PlayedSound {
    std::string Clip;
    AudioMixerGroup Group;
    /// After the mixer: 0 when nobody could hear it.
    float Gain;
};

/// What all audio sources share. The game is silent until it is given an output, and otherwise behaves the same.
class Audio {
public:
    /// The window's program passes `OpenAudioDevice()`, and null before it quits.
    static void SetOutput(std::unique_ptr<IAudioOutput> output);
    static IAudioOutput* Output();
    /// For while no frames run.
    static void SetPaused(bool paused);
    static AudioMixer& Mixer();

    /// The latest sounds, oldest first: for tests.
    static const std::deque<PlayedSound>& History();
    static int TimesPlayed(std::string_view clip);
    static void Record(PlayedSound sound);

    /// Forgets the history and the mixer's levels.
    static void Reset();
};

}
