#pragma once

#include "runtime/serialization.h"

#include <filesystem>

namespace Pelagrin {

/// A baked sound, or none. Cheap to copy: its samples stay on disk until it is first heard. In content it is the
/// name of its recipe.
class AudioClip {
public:
    AudioClip() = default;

    /// No clip when there is no such sound.
    static AudioClip Find(std::string_view name);

    std::string_view Name() const;
    /// In seconds; 0 for no clip.
    float Length() const;
    std::filesystem::path File() const;

    explicit operator bool() const { return _entry != nullptr; }
    bool operator==(const AudioClip&) const = default;

private:
    const std::pair<const std::string, float>* _entry = nullptr;
};

DECLARE_JSON_CONVERTER(AudioClip);

}
