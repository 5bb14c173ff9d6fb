/*
 * Keeps a level in decibels for each group and turns it, together with Master's, into a linear
 * gain.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <stdexcept>

namespace Pelagrin {

AudioMixerGroup AudioMixer::FindGroup(std::string_view path) {
    // Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, so the whole name is used.
    if (const auto group = ParseEnum<AudioMixerGroup>(path.substr(path.rfind('/') + 1)))
        return *group;
    throw std::invalid_argument("The mixer has no group " + std::string(path));
}

void AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    _decibels[static_cast<size_t>(FindGroup(parameter))] = decibels;
}

float AudioMixer::GetFloat(std::string_view parameter) const {
    return _decibels[static_cast<size_t>(FindGroup(parameter))];
}

float AudioMixer::Gain(AudioMixerGroup group) const {
    // Master's own level must not count twice. Master at -10 and Music at -10 make -20, a gain of
    // 0.1.
    const float own = group == AudioMixerGroup::Master ? 0 : _decibels[static_cast<size_t>(group)];
    const float decibels = _decibels[static_cast<size_t>(AudioMixerGroup::Master)] + own;
    return decibels <= SilentDecibels ? 0 : std::pow(10.0f, decibels / 20);
}

}
