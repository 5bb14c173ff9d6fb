#pragma once

#include "engine/clips/clip_data.h"
#include "runtime/serialization.h"

#include <memory>

namespace Pelagrin {

/// A clip for scene nodes, or none. As a field it is written in place, or is the path of a clip file.
class AnimationClip {
public:
    static constexpr std::string_view Suffix = ".clip.json";

    AnimationClip() = default;
    /// `path` lacks the suffix, and its last part names the clip. Throws when the file is missing or faulty.
    static AnimationClip Load(const std::string& path);

    const std::string& Name() const { return Data().Name; }
    float Length() const { return Data().Length; }
    bool Loops() const { return Data().Loop; }
    const ClipData& Data() const;

    explicit operator bool() const { return _data != nullptr; }
    bool operator==(const AnimationClip&) const = default;

private:
    friend struct JsonConverter<AnimationClip>;

    std::shared_ptr<const ClipData> _data;
};

DECLARE_JSON_CONVERTER(AnimationClip);

}
