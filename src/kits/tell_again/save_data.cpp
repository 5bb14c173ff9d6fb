#include "kits/tell_again/save_data.h"

namespace Pelagrin {

using Vantrel::TellAgain::KeyValue;
using Vantrel::TellAgain::SaveData;

namespace {

template <class T>
T ReadValue(const Json& json, JsonReader& reader) {
    if constexpr (std::same_as<T, Vec4>)
        return {json.At("x").AsFloat(), json.At("y").AsFloat(), json.At("z").AsFloat(), json.At("w").AsFloat()};
    else
        return reader.Read<T>(json);
}

template <class T>
std::vector<KeyValue<T>> DeserializeKeyValues(const Json& array, JsonReader& reader) {
    std::vector<KeyValue<T>> pairs;
    // The game server keeps the records that a partial save leaves out as tables without kinds, and writes an empty
    // list back as {}.
    if (array.IsObject() && array.Members().empty())
        return pairs;
    for (const Json& pair : array.Items()) {
        if (!pair.IsObject())
            continue;
        const Json* key = pair.Find("Key");
        pairs.push_back({key ? reader.Read<std::string>(*key) : "", ReadValue<T>(pair.At("Value"), reader)});
    }
    return pairs;
}

template <class T>
bool IsStorable(const T& value) {
    if constexpr (std::same_as<T, Vec4>)
        return IsStorable(value.x) && IsStorable(value.y) && IsStorable(value.z) && IsStorable(value.w);
    else if constexpr (std::same_as<T, float>)
        return std::isfinite(value);
    else
        return true;
}

template <class T>
Json SerializeList(const std::vector<KeyValue<T>>& pairs, JsonWriter& writer) {
    Json array = Json::Array();
    for (const auto& [key, value] : pairs) {
        if (!IsStorable(value))
            throw JsonError("The scene value \"" + key + "\" is not a finite number");
        array.Push(Json::Object({{"Key", key}, {"Value", writer.Write(value)}}));
    }
    return array;
}

}

void JsonConverter<SaveData>::Read(SaveData& data, const Json& json, JsonReader& reader) {
    const Json* target = json.Find("Target");
    data = {.Target = target ? reader.Read<std::optional<std::string>>(*target) : std::nullopt,
            .BoolValues = DeserializeKeyValues<bool>(json.At("BoolValues"), reader),
            .INTValues = DeserializeKeyValues<int>(json.At("INTValues"), reader),
            .FloatValues = DeserializeKeyValues<float>(json.At("FloatValues"), reader),
            .VectorValues = DeserializeKeyValues<Vec4>(json.At("VectorValues"), reader),
            .StringValues = DeserializeKeyValues<std::string>(json.At("StringValues"), reader)};
}

Json JsonConverter<SaveData>::Write(const SaveData& data, JsonWriter& writer) {
    return Json::Object({{"BoolValues", SerializeList(data.BoolValues, writer)},
                         {"INTValues", SerializeList(data.INTValues, writer)},
                         {"FloatValues", SerializeList(data.FloatValues, writer)},
                         {"VectorValues", SerializeList(data.VectorValues, writer)},
                         {"StringValues", SerializeList(data.StringValues, writer)},
                         {"Target", writer.Write(data.Target)}});
}

}
