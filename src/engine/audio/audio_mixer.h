#pragma once

#include "runtime/enums.h"

#include <array>

namespace Pelagrin {

/// The three groups stand under Master.
ENUM(AudioMixerGroup, Master, Music, SFX, Voice);

/// The level of each group, exposed as a parameter of the group's name.
class AudioMixer {
public:
    static constexpr float SilentDecibels = -80;

    /// By path, as in "Master/Music". This and the next two throw for a name that no group has.
    static AudioMixerGroup FindGroup(std::string_view path);
    void SetFloat(std::string_view parameter, float decibels);
    float GetFloat(std::string_view parameter) const;

    /// The factor for sources that play into the group.
    float Gain(AudioMixerGroup group) const;

private:
    std::array<float, 4> _decibels{};
};

}
