/*
 * Reads and writes particle ranges and bursts as short JSON arrays.
 */
#include "engine/particles/particle_settings.h"

#include "engine/tween/motion_json.h"

namespace Pelagrin {

// A lone number goes through the one-argument constructor, so 5 becomes a range from 5 to 5.
// `Write` always gives the pair, so it comes back as [5, 5].
void JsonConverter<ParticleRange>::Read(ParticleRange& value, const Json& json, JsonReader&) {
    if (json.IsNumber()) {
        value = json.AsFloat();
        return;
    }
    const auto& items = MotionJson::ReadTuple(json, 2, 2, "a number or [min, max]");
    value = {items[0].AsFloat(), items[1].AsFloat()};
}

Json JsonConverter<ParticleRange>::Write(const ParticleRange& value, JsonWriter&) {
    return Json::Array({value.Min, value.Max});
}

void JsonConverter<ParticleBurst>::Read(ParticleBurst& value, const Json& json, JsonReader&) {
    const auto& items = MotionJson::ReadTuple(json, 2, 2, "[time, count]");
    value = {items[0].AsFloat(), items[1].AsInt()};
}

Json JsonConverter<ParticleBurst>::Write(const ParticleBurst& value, JsonWriter&) {
    return Json::Array({value.Time, value.Count});
}

}
