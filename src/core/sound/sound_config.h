#pragma once

#include "core/sound/sound_types.h"
#include "engine/audio/audio_clip.h"

namespace Pelagrin::Core::SoundSystem {

struct ExtraSoundData {
    float Delay = 0;
    /// The rest counts only for mechanics' sounds: at most MaxCount copies from other callers may be sounding.
    bool LimitCount = false;
    int MaxCount = 0;
    /// Fades out the sounds of its mute group, but for the latest MuteOffset of them, itself included.
    bool MuteOthers = false;
    int MuteOffset = 0;

    FIELDS(Delay, LimitCount, MaxCount, MuteOthers, MuteOffset);
};

struct SoundData {
    /// The name of the sound-type value.
    std::string Type;
    Pelagrin::AudioClip AudioClip;
    /// When there are any, an effect plays one of these instead.
    std::vector<Pelagrin::AudioClip> RandomClips;
    float Volume = 1;
    ExtraSoundData Extra;

    Pelagrin::AudioClip GetAudioClip() const;

    FIELDS(Type, AudioClip, RandomClips, Volume, Extra);
};

class SoundsConfig : public virtual Object {
public:
    std::vector<SoundData> Sounds;

    FIELDS(Sounds);
};

class ISoundConfigProvider : public virtual Object {
public:
    /// Null for None, and, with an error, for a sound that has no entry.
    virtual const SoundData* Get(const SoundType& type) const = 0;
};

class SoundConfigProvider final : public ISoundConfigProvider {
public:
    explicit SoundConfigProvider(const std::vector<Ref<SoundsConfig>>& configs);

    const SoundData* Get(const SoundType& type) const override;

private:
    std::map<std::string, SoundData> _sounds;
};

}
