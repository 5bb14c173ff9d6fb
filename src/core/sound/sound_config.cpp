/*
 * Merges the sounds of the given configs into one map by name, then answers lookups with pointers
 * into it, which stay valid as long as the provider because the map is not changed after
 * construction.
 */
#include "core/sound/sound_config.h"

#include "core/logging/log.h"
#include "runtime/random.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Core::SoundSystem {

REGISTER_TYPE(SoundsConfig);

AudioClip SoundData::GetAudioClip() const {
    return RandomClips.empty() ? AudioClip : Random::Shared().Pick(RandomClips);
}

SoundConfigProvider::SoundConfigProvider(const std::vector<Ref<SoundsConfig>>& configs) {
    for (const Ref<SoundsConfig>& config : configs) {
        for (const SoundData& sound : config->Sounds) {
            // The first entry of a name wins; a later one is only logged.
            if (!_sounds.try_emplace(sound.Type, sound).second)
                Log::Audio::Error("Duplicate sound: {0}", sound.Type);
        }
    }
}

const SoundData* SoundConfigProvider::Get(const SoundType& type) const {
    if (const auto found = _sounds.find(type.Name()); found != _sounds.end())
        return &found->second;
    // Equality goes by name and mute group, so BlockersSoundType::None is as quiet as this one.
    if (type != GameSoundType::None)
        Log::Audio::Error("Can't find sound with type: {0}", type.Name());
    return nullptr;
}

}
