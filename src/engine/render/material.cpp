/*
 * Reads a material from a preset's name or from its fields, and writes it as fields.
 */
#include "engine/render/material.h"

#include "runtime/serialization.h"

namespace Pelagrin {

void JsonConverter<Material>::Read(Material& value, const Json& json, JsonReader& reader) {
    if (!json.IsString()) {
        reader.ReadFields(FieldsOf(value), json);
        return;
    }
    static const std::map<std::string, Material> named{
        {"default", {}},
        {"additive", {.Additive = true}},
        {"grey", {.Grey = 1}},
        {"shiny", {.ShineWidth = 0.45f, .ShineBrightness = 0.7f}},
    };
    const auto found = named.find(json.AsString());
    if (found == named.end()) {
        reader.Fail(json, "unknown material \"" + json.AsString() + "\"");
    }
    value = found->second;
}

// A preset's name is not kept: "grey" is written back as fields.
Json JsonConverter<Material>::Write(const Material& value, JsonWriter& writer) {
    Material copy = value;
    return writer.WriteFields(FieldsOf(copy));
}

}
