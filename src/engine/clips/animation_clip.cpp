/*
 * Turns JSON, from a clip file or written in place, into shared, constant clip data, and gives an
 * empty clip harmless defaults.
 */
#include "engine/clips/animation_clip.h"

#include "engine/clips/clip_binding.h"
#include "engine/clips/clip_reader.h"
#include "engine/clips/motion_files.h"
#include "engine/scene/template.h"

#include <fmt/format.h>

namespace Pelagrin {
namespace {

std::shared_ptr<const ClipData> ReadSceneClip(const Json& json, std::string origin) {
    // A clip written in place still needs a name of its own, to be added to a player under.
    const size_t nameStart = origin.rfind('/') + 1;
    // A file gives its last part: "art/fish/swim.clip.json" has `nameStart` 9, and 23 - 10 - 9 = 4
    // characters leave "swim". Without a slash, `npos` + 1 wraps to 0. Elsewhere the line and a
    // hash of the content tell apart clips from one source.
    std::string name = origin.ends_with(AnimationClip::Suffix)
                           ? origin.substr(nameStart, origin.size() - AnimationClip::Suffix.size() - nameStart)
                           : fmt::format("{}:{}#{:x}", origin, json.Line(), std::hash<std::string>()(json.Dump()));
    auto clip = std::make_shared<ClipData>(ReadClip(json, std::move(name)));
    clip->Origin = std::move(origin);
    for (const KeyTrack& track : clip->Tracks) {
        CheckSceneTrack(track);
    }
    return clip;
}

}

AnimationClip AnimationClip::Load(const std::string& path) {
    AnimationClip clip;
    clip._data = LoadMotionFile<ClipData>(path + std::string(Suffix), ReadSceneClip);
    return clip;
}

// The shared empty data lets `Name` and `Length` be asked of a clip that holds none.
const ClipData& AnimationClip::Data() const {
    static const ClipData none;
    return _data ? *_data : none;
}

void JsonConverter<AnimationClip>::Read(AnimationClip& value, const Json& json, JsonReader& reader) {
    if (json.IsString()) {
        value = AnimationClip::Load(json.AsString());
    } else {
        // Null clears a clip that the field held before.
        value._data = json.IsNull() ? nullptr : ReadSceneClip(json, reader.Source());
    }
}

Json JsonConverter<AnimationClip>::Write(const AnimationClip& value, JsonWriter&) {
    return value ? TemplateValue() : Json();
}

}
