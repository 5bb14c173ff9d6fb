/*
 * Looks sounds up by name in an index of lengths from the baked audio folder, and hands out clips
 * that merely point at their index entry.
 */
#include "engine/audio/audio_clip.h"

#include "engine/assets/assets.h"
#include "runtime/files.h"
#include "runtime/format.h"

namespace Pelagrin {

namespace {

using Lengths = std::map<std::string, float, std::less<>>;

std::filesystem::path Folder() {
    return Assets::BakedFolder() / "audio";
}

Lengths ReadIndex() {
    Lengths lengths;
    const Json index = Json::Parse(Files::ReadText(Folder() / "index.json"));
    for (const auto& [name, seconds] : index.Members())
        lengths[name] = seconds.AsFloat();
    return lengths;
}

}

AudioClip AudioClip::Find(std::string_view name) {
    // Read at the first lookup and never changed afterwards, so the entry pointers in clips stay
    // valid. Two clips of one name share an entry and so compare equal.
    static const Lengths lengths = ReadIndex();
    AudioClip clip;
    if (const auto found = lengths.find(name); found != lengths.end())
        clip._entry = &*found;
    return clip;
}

std::string_view AudioClip::Name() const {
    return _entry ? _entry->first : std::string_view();
}

float AudioClip::Length() const {
    return _entry ? _entry->second : 0;
}

// Ask only a clip that has an entry; the name of an empty one is blank.
std::filesystem::path AudioClip::File() const {
    return Folder() / Format("{0}.wav", Name());
}

void JsonConverter<AudioClip>::Read(AudioClip& value, const Json& json, JsonReader& reader) {
    value = json.IsNull() ? AudioClip() : AudioClip::Find(json.AsString());
    // Null in content means no clip on purpose, while an unknown name is reported.
    if (!value && !json.IsNull())
        reader.Fail(json, Format("there is no sound \"{0}\"", json.AsString()));
}

Json JsonConverter<AudioClip>::Write(const AudioClip& value, JsonWriter& writer) {
    return value ? Json(value.Name()) : Json();
}

}
