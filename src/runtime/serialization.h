#pragma once

#include "runtime/collections.h"
#include "runtime/date_time.h"
#include "runtime/fields.h"
#include "runtime/json.h"
#include "runtime/math.h"
#include "runtime/object.h"
#include "runtime/type_name.h"

#include <functional>
#include <limits>
#include <map>

namespace Pelagrin {

/// What an unknown member means: an error in shipped content, nothing in saves, levels and remote documents.
enum class UnknownFields { Ignore, Reject };

/// Reads values from JSON. Members that are missing keep their defaults. Every error is a `JsonError`.
class JsonReader {
public:
    explicit JsonReader(UnknownFields unknown = UnknownFields::Ignore, std::string source = {})
        : _unknown(unknown), _source(std::move(source)) {}
    virtual ~JsonReader() = default;

    template <class T>
    void Read(T& value, const Json& json) {
        Read(&value, CodecOf<T>(), json);
    }
    template <class T>
    T Read(const Json& json) {
        T value{};
        Read(value, json);
        return value;
    }
    void Read(void* value, const Codec& codec, const Json& json);
    void ReadFields(const FieldList& fields, const Json& json);

    /// Throws an error that names the source, the line and the member.
    [[noreturn]] void Fail(const Json& where, const std::string& problem) const;
    /// The members being read, from the outermost, joined by dots.
    std::string MemberPath() const;
    const std::string& Source() const { return _source; }
    /// Whether this reads shipped content, which must hold nothing that the game does not know.
    bool IsStrict() const { return _unknown == UnknownFields::Reject; }

    /// For a `Ref`: an object that the JSON names and does not hold (an asset, a component), or one of the class
    /// given by its "$type". Null leaves the reading to the converter.
    virtual Ref<Object> ReadReference(const Json& json, TypeId type);

    /// Every integer member comes through here, with the value it holds before the reading: its default, in a record
    /// being made. Throws when the JSON is no integer in [least, most].
    virtual int64_t ReadInteger(const Json& json, int64_t least, int64_t most, int64_t before);

private:
    UnknownFields _unknown;
    std::string _source;
    std::vector<std::string_view> _members;
};

class JsonWriter {
public:
    virtual ~JsonWriter() = default;

    template <class T>
    Json Write(const T& value) {
        return CodecOf<T>().Write(&value, *this);
    }
    Json WriteFields(const FieldList& fields);

    /// The counterpart of `JsonReader::ReadReference`; null when the object is written in place.
    virtual Json WriteReference(Object& object) { return nullptr; }
};

template <class T>
T FromJson(const Json& json) {
    return JsonReader().Read<T>(json);
}

template <class T>
T FromJsonText(std::string_view text) {
    return FromJson<T>(Json::Parse(text));
}

template <class T>
Json ToJson(const T& value) {
    return JsonWriter().Write(value);
}

template <class T>
std::string ToJsonText(const T& value) {
    return ToJson(value).Dump();
}

template <class T>
const Codec& CodecOf() {
    static constexpr Codec codec{[](void* value, const Json& json, JsonReader& reader) {
                                     JsonConverter<T>::Read(*static_cast<T*>(value), json, reader);
                                 },
                                 [](const void* value, JsonWriter& writer) -> Json {
                                     return JsonConverter<T>::Write(*static_cast<const T*>(value), writer);
                                 },
                                 &typeid(T)};
    return codec;
}

/// Declares a converter whose two functions are defined in a source file. Use it in namespace `Pelagrin`.
#define DECLARE_JSON_CONVERTER(Type)                                                                                   \
    template <>                                                                                                        \
    struct JsonConverter<Type> {                                                                                       \
        static void Read(Type& value, const Json& json, JsonReader& reader);                                           \
        static Json Write(const Type& value, JsonWriter& writer);                                                      \
    }

DECLARE_JSON_CONVERTER(bool);
DECLARE_JSON_CONVERTER(float);
DECLARE_JSON_CONVERTER(double);
/// Null reads as empty text. Use `std::optional<std::string>` where the two differ.
DECLARE_JSON_CONVERTER(std::string);
DECLARE_JSON_CONVERTER(Json);
/// Vectors read from [x, y], {"x": .., "y": ..} or one number for all axes.
DECLARE_JSON_CONVERTER(Vec2);
DECLARE_JSON_CONVERTER(Vec3);
DECLARE_JSON_CONVERTER(Vec4);
DECLARE_JSON_CONVERTER(Vec2Int);
DECLARE_JSON_CONVERTER(Rect);
/// "#rrggbb", "#rrggbbaa", [r, g, b, a], a name from the palette, or ["name", alpha].
DECLARE_JSON_CONVERTER(Color);
DECLARE_JSON_CONVERTER(DateTime);
DECLARE_JSON_CONVERTER(TimeSpan);

/// Lets colours be read by name.
void SetColorNames(std::function<std::optional<Color>(std::string_view)> lookUp);

namespace Detail {

int64_t ReadInteger(const Json& json, int64_t least, int64_t most);
/// Strictly, a number must be one of the names' members: shipped content writes names, and a save or a remote
/// document that stores the number may come from a version with more members.
int32_t ReadEnum(const Json& json, const EnumTable* names, bool strict = false);

template <class Map>
struct MapConverter {
    using Key = Map::key_type;

    static void Read(Map& map, const Json& json, JsonReader& reader) {
        map.clear();
        // A server that passes saves through tables without kinds writes an empty map as [].
        if (json.IsNull() || (json.IsArray() && json.Items().empty()))
            return;
        for (const auto& [key, value] : json.Members())
            reader.Read(map[reader.Read<Key>(Json(key))], value);
    }
    static Json Write(const Map& map, JsonWriter& writer) {
        Json json = Json::Object();
        for (const auto& [key, value] : map) {
            if constexpr (NamedEnum<Key>)
                json.Set(ToString(key), writer.Write(value));
            else if constexpr (std::is_same_v<Key, std::string>)
                json.Set(key, writer.Write(value));
            else
                json.Set(writer.Write(key).Dump(), writer.Write(value));
        }
        return json;
    }
};

}

template <std::integral T>
struct JsonConverter<T> {
    static void Read(T& value, const Json& json, JsonReader& reader) {
        constexpr int64_t most = sizeof(T) < 8 ? static_cast<int64_t>(std::numeric_limits<T>::max()) : INT64_MAX;
        value =
            static_cast<T>(reader.ReadInteger(json, std::numeric_limits<T>::min(), most, static_cast<int64_t>(value)));
    }
    static Json Write(T value, JsonWriter&) { return value; }
};

/// Reads a name or a number, and writes the number.
template <class T>
    requires std::is_enum_v<T>
struct JsonConverter<T> {
    static void Read(T& value, const Json& json, JsonReader& reader) {
        if constexpr (NamedEnum<T>)
            value = static_cast<T>(Detail::ReadEnum(json, &EnumTableOf(value), reader.IsStrict()));
        else
            value = static_cast<T>(Detail::ReadEnum(json, nullptr));
    }
    static Json Write(T value, JsonWriter&) { return static_cast<int>(value); }
};

template <HasFields T>
struct JsonConverter<T> {
    static void Read(T& value, const Json& json, JsonReader& reader) { reader.ReadFields(FieldsOf(value), json); }
    static Json Write(const T& value, JsonWriter& writer) {
        return writer.WriteFields(FieldsOf(const_cast<T&>(value)));
    }
};

template <class T>
struct JsonConverter<std::optional<T>> {
    static void Read(std::optional<T>& value, const Json& json, JsonReader& reader) {
        if (json.IsNull())
            value.reset();
        else
            reader.Read(value ? *value : (value = T{}, *value), json);
    }
    static Json Write(const std::optional<T>& value, JsonWriter& writer) {
        return value ? writer.Write(*value) : Json();
    }
};

template <class T>
struct JsonConverter<std::vector<T>> {
    static void Read(std::vector<T>& items, const Json& json, JsonReader& reader) {
        items.clear();
        // A server that passes saves through tables without kinds writes an empty list as {}. Shipped content writes
        // a list as one: there an object is refused, where it would silently leave the list empty.
        if (json.IsNull() || (!reader.IsStrict() && json.IsObject() && json.Members().empty()))
            return;
        for (const Json& item : json.Items())
            items.push_back(reader.Read<T>(item));
    }
    static Json Write(const std::vector<T>& items, JsonWriter& writer) {
        Json json = Json::Array();
        for (const T& item : items)
            json.Push(writer.Write(item));
        return json;
    }
};

template <class K, class V>
struct JsonConverter<OrderedMap<K, V>> : Detail::MapConverter<OrderedMap<K, V>> {};
template <class K, class V>
struct JsonConverter<std::map<K, V>> : Detail::MapConverter<std::map<K, V>> {};

/// A shared record, written in place. In content it may also be the path of a configuration asset.
template <class T>
struct JsonConverter<Ref<T>> {
    static constexpr bool IsRecord = HasFields<T> && std::is_default_constructible_v<T>;

    static void Read(Ref<T>& value, const Json& json, JsonReader& reader) {
        value = nullptr;
        if (json.IsNull())
            return;
        if (Ref<Object> named = reader.ReadReference(json, TypeId::Of<T>())) {
            value = named.As<T>();
            if (!value)
                reader.Fail(json, TypeNameOf(*named) + " is no " + TypeName<T>());
        } else if constexpr (IsRecord) {
            value = Make<T>();
            reader.Read(*value, json);
        } else {
            reader.Fail(json, "expected a \"$type\" that is a " + TypeName<T>());
        }
    }
    static Json Write(const Ref<T>& value, JsonWriter& writer) {
        Json json = value ? writer.WriteReference(*value) : Json();
        if constexpr (IsRecord)
            return value && json.IsNull() ? writer.Write(*value) : json;
        return json;
    }
};

}
