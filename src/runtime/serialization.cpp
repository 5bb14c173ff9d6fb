/*
 * Turns JSON into typed values and back, one converter for each type. A reader looks up each JSON
 * member in the object's field list and hands it to that field's codec, which may call the reader
 * again for nested values. While it descends it keeps the path of member names, and the innermost
 * failure is turned into an error that carries the source, line and path. Writing takes the same
 * field lists the other way and needs no path.
 */
#include "runtime/serialization.h"

#include "runtime/strings.h"
#include "runtime/type_registry.h"

#include <bitset>
#include <charconv>

namespace Pelagrin {

namespace {

/// An error that already says where it is.
class PlacedError : public JsonError {
public:
    using JsonError::JsonError;
};

// Empty until SetColorNames is called, so users must test it before calling it. Being local to a
// function, it is built on first use, whatever the order in which other statics start.
std::function<std::optional<Color>(std::string_view)>& ColorNames() {
    static std::function<std::optional<Color>(std::string_view)> lookUp;
    return lookUp;
}

template <class Number>
Number NumberIn(const Json& text) {
    const std::string& digits = text.AsString();
    Number number{};
    // The whole text must be a number: "12" passes, while "", " 12" and "12px" are refused. The
    // result does not depend on the locale.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        throw JsonError("\"" + Excerpt(digits) + "\" is no number");
    return number;
}

/// Axes that the JSON leaves out keep their value.
void ReadAxes(float* axes, std::initializer_list<const char*> names, const Json& json) {
    // `axes` points at the first of several floats that lie next to each other, one for each name,
    // in the same order.
    size_t index = 0;
    if (json.IsArray() && json.Items().size() > names.size())
        throw JsonError("too many numbers");
    // The number 5 sets every axis, while for three axes the array [5] sets the first and leaves
    // the other two alone.
    for (const char* name : names) {
        if (json.IsNumber())
            axes[index] = json.AsFloat();
        else if (json.IsObject() && json.FindIgnoringCase(name))
            axes[index] = json.FindIgnoringCase(name)->AsFloat();
        else if (!json.IsObject() && index < json.Items().size())
            axes[index] = json.Items()[index].AsFloat();
        ++index;
    }
}

Json WriteAxes(const float* axes, std::initializer_list<const char*> names) {
    Json json = Json::Object();
    for (const char* name : names)
        json.Set(name, *axes++);
    return json;
}

Color ColorFromText(const std::string& text) {
    // Text that starts with "#" but is no valid hex colour still gets a try as a name before it is
    // refused.
    std::optional<Color> color = text.starts_with('#') ? Color::TryFromHex(text) : std::nullopt;
    if (!color && ColorNames())
        color = ColorNames()(text);
    if (!color)
        throw JsonError("unknown colour \"" + Excerpt(text) + "\"");
    return *color;
}

}

void FieldList::Append(std::string_view name, void* value, const Codec& codec) {
    // Only the codec's address is stored, so the codec must outlive the list. Those from CodecOf
    // are static and do.
    _fields.push_back({name, value, &codec});
}

const Field* FieldList::Find(std::string_view name) const {
    // An exact match anywhere in the list wins over a loose one, so the loose comparison needs a
    // pass of its own.
    for (const Field& field : _fields) {
        if (field.Name == name)
            return &field;
    }
    // A leading underscore in the field's name may be left out: a field "_speed" is found by
    // "Speed" as well as by "_Speed".
    for (const Field& field : _fields) {
        if (Detail::SameLetters(field.Name, name) ||
            (field.Name.starts_with('_') && Detail::SameLetters(field.Name.substr(1), name)))
            return &field;
    }
    return nullptr;
}

void JsonReader::Read(void* value, const Codec& codec, const Json& json) {
    try {
        codec.Read(value, json, *this);
    } catch (const PlacedError&) {
        // Nested reads pass through here once for each level. An error that already has its place
        // goes on untouched, or every outer level would add its own place in front.
        throw;
    } catch (const std::exception& error) {
        Fail(json, error.what());
    }
}

void JsonReader::ReadFields(const FieldList& fields, const Json& json) {
    // Null counts as an object without members: all fields keep what they hold.
    if (json.IsNull())
        return;
    if (!json.IsObject())
        Fail(json, "expected an object");
    // Names match ignoring case, so that two members of one object may set one field, the later one silently winning.
    // Marked by the field's place, which costs no allocation for each object read; a class has far fewer fields.
    std::bitset<256> read;
    for (const auto& [name, member] : json.Members()) {
        if (const Field* field = fields.Find(name)) {
            // Find returns a pointer into the list's own items, so the difference is the field's
            // index. It must not return a copy.
            const auto place = static_cast<size_t>(field - fields.Items().data());
            if (_unknown == UnknownFields::Reject && place < read.size()) {
                if (read.test(place))
                    Fail(member, "\"" + Excerpt(name) + "\" sets \"" + std::string(field->Name) + "\" again");
                read.set(place);
            }
            // Pushed before the read and popped after it, so that an error raised inside can name
            // the full path.
            _members.push_back(name);
            Read(field->Value, *field->Converter, member);
            _members.pop_back();
        } else if (_unknown == UnknownFields::Reject && name != "$type") {
            // "$type" is let through because ReadReference passes on the same object it took the
            // class from.
            std::string known;
            for (const Field& each : fields.Items())
                known += (known.empty() ? "" : ", ") + std::string(each.Name);
            Fail(member, "unknown field \"" + Excerpt(name) + "\" (known: " + known + ")");
        }
    }
}

// Gives, for example, "units.json:12 at player.speed: the number is out of range". A missing
// source becomes "JSON", and a line of 0 or an empty path is left out.
void JsonReader::Fail(const Json& where, const std::string& problem) const {
    std::string place = _source.empty() ? "JSON" : _source;
    if (where.Line() > 0)
        place += ":" + std::to_string(where.Line());
    if (!_members.empty())
        place += " at " + MemberPath();
    throw PlacedError(place + ": " + problem);
}

std::string JsonReader::MemberPath() const {
    std::string path;
    for (std::string_view member : _members)
        path += (path.empty() ? "" : ".") + std::string(member);
    return path;
}

// The value held before the reading is ignored here; it is passed for readers that override this.
int64_t JsonReader::ReadInteger(const Json& json, int64_t least, int64_t most, int64_t) {
    return Detail::ReadInteger(json, least, most);
}

Ref<Object> JsonReader::ReadReference(const Json& json, TypeId) {
    // Only shipped content may choose classes; a save or a remote document never does.
    const Json* typeName = _unknown == UnknownFields::Reject ? json.Find("$type") : nullptr;
    // Null sends the caller back to its own converter, which makes the declared type if that is a
    // record.
    if (!typeName)
        return nullptr;
    const RegisteredType& type = TypeRegistry::Get(typeName->AsString());
    Ref<Object> object = type.Create(nullptr, Detail::Construction::Injection::Later);
    // The fields are those of the class just created, not of the declared type. Whether the object
    // fits the declared type is checked afterwards, by the converter for `Ref`.
    ReadFields(type.FieldsOf(*object), json);
    return object;
}

Json JsonWriter::WriteFields(const FieldList& fields) {
    Json json = Json::Object();
    for (const Field& field : fields.Items())
        json.Set(field.Name, field.Converter->Write(field.Value, *this));
    return json;
}

void SetColorNames(std::function<std::optional<Color>(std::string_view)> lookUp) {
    // Replaces any earlier lookup; an empty function turns colour names off.
    ColorNames() = std::move(lookUp);
}

int64_t Detail::ReadInteger(const Json& json, int64_t least, int64_t most) {
    // Numbers written as text are accepted, so "42" reads as 42. Both bounds are included in the
    // range.
    int64_t value = json.IsString() ? NumberIn<int64_t>(json) : json.AsInt64();
    if (value < least || value > most)
        throw JsonError("the number " + std::to_string(value) + " is out of range");
    return value;
}

int32_t Detail::ReadEnum(const Json& json, const EnumTable* names, bool strict) {
    if (json.IsString() && names) {
        if (std::optional<int32_t> value = names->ValueOf(json.AsString()))
            return *value;
        // Text made only of digits and minus signs goes on to be read as a number, so "7" gives 7.
        // Other text is reported as an unknown name rather than as a bad number.
        if (json.AsString().find_first_not_of("-0123456789") != std::string::npos)
            throw JsonError("unknown name \"" + Excerpt(json.AsString()) + "\"");
    }
    const auto value = static_cast<int32_t>(ReadInteger(json, INT32_MIN, INT32_MAX));
    // Applies to "7" as well as to 7. When not strict, a number without a member is kept as it is.
    if (strict && names &&
        std::ranges::find(names->Members(), value, &EnumTable::Member::Value) == names->Members().end()) {
        std::string known;
        for (const EnumTable::Member& member : names->Members())
            known += (known.empty() ? "" : ", ") + std::string(member.Name);
        throw JsonError(std::to_string(value) + " names no member (known: " + known + ")");
    }
    return value;
}

void JsonConverter<bool>::Read(bool& value, const Json& json, JsonReader&) {
    // Any integer but 0 reads as true.
    value = json.IsInteger() ? json.AsInt64() != 0 : json.AsBool();
}

Json JsonConverter<bool>::Write(const bool& value, JsonWriter&) {
    return value;
}

void JsonConverter<float>::Read(float& value, const Json& json, JsonReader&) {
    double number = json.IsString() ? NumberIn<double>(json) : json.AsDouble();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. Reading as double first lets 1e39 be caught before the cast.
    if (!(std::abs(number) <= std::numeric_limits<float>::max()))
        throw JsonError("the number is out of range");
    value = static_cast<float>(number);
}

Json JsonConverter<float>::Write(const float& value, JsonWriter&) {
    return value;
}

void JsonConverter<double>::Read(double& value, const Json& json, JsonReader&) {
    value = json.IsString() ? NumberIn<double>(json) : json.AsDouble();
}

Json JsonConverter<double>::Write(const double& value, JsonWriter&) {
    return value;
}

void JsonConverter<std::string>::Read(std::string& value, const Json& json, JsonReader&) {
    // A number becomes its JSON text, so 12 reads as "12".
    value = json.IsNull() ? "" : json.IsNumber() ? json.Dump() : json.AsString();
}

Json JsonConverter<std::string>::Write(const std::string& value, JsonWriter&) {
    return value;
}

void JsonConverter<Json>::Read(Json& value, const Json& json, JsonReader&) {
    value = json;
}

Json JsonConverter<Json>::Write(const Json& value, JsonWriter&) {
    return value;
}

void JsonConverter<Vec2>::Read(Vec2& value, const Json& json, JsonReader&) {
    ReadAxes(&value.x, {"x", "y"}, json);
}

Json JsonConverter<Vec2>::Write(const Vec2& value, JsonWriter&) {
    return WriteAxes(&value.x, {"x", "y"});
}

void JsonConverter<Vec3>::Read(Vec3& value, const Json& json, JsonReader&) {
    ReadAxes(&value.x, {"x", "y", "z"}, json);
}

Json JsonConverter<Vec3>::Write(const Vec3& value, JsonWriter&) {
    return WriteAxes(&value.x, {"x", "y", "z"});
}

void JsonConverter<Vec4>::Read(Vec4& value, const Json& json, JsonReader&) {
    ReadAxes(&value.x, {"x", "y", "z", "w"}, json);
}

Json JsonConverter<Vec4>::Write(const Vec4& value, JsonWriter&) {
    return WriteAxes(&value.x, {"x", "y", "z", "w"});
}

void JsonConverter<Vec2Int>::Read(Vec2Int& value, const Json& json, JsonReader& reader) {
    // Going through Vec2 gives the same accepted forms, with fractions rounded afterwards.
    Vec2 axes = reader.Read<Vec2>(json);
    value = {RoundToInt(axes.x), RoundToInt(axes.y)};
}

Json JsonConverter<Vec2Int>::Write(const Vec2Int& value, JsonWriter&) {
    return Json::Object({{"x", value.x}, {"y", value.y}});
}

void JsonConverter<Rect>::Read(Rect& value, const Json& json, JsonReader&) {
    // Starts from the present sides, so {"width": 10} changes the width alone.
    Vec4 axes(value.X, value.Y, value.Width, value.Height);
    ReadAxes(&axes.x, {"x", "y", "width", "height"}, json);
    value = {axes.x, axes.y, axes.z, axes.w};
}

Json JsonConverter<Rect>::Write(const Rect& value, JsonWriter&) {
    Vec4 axes(value.X, value.Y, value.Width, value.Height);
    return WriteAxes(&axes.x, {"x", "y", "width", "height"});
}

void JsonConverter<Color>::Read(Color& value, const Json& json, JsonReader&) {
    if (json.IsString()) {
        value = ColorFromText(json.AsString());
    } else if (json.IsArray() && json.Items().size() == 2 && json.Items()[0].IsString()) {
        value = ColorFromText(json.Items()[0].AsString()).WithAlpha(json.Items()[1].AsFloat());
    } else {
        // Channels left out become 1 and do not keep their old value: [1, 0, 0] is opaque red.
        Vec4 channels(1);
        ReadAxes(&channels.x, {"r", "g", "b", "a"}, json);
        value = {channels.x, channels.y, channels.z, channels.w};
    }
}

Json JsonConverter<Color>::Write(const Color& value, JsonWriter&) {
    Vec4 channels(value.R, value.G, value.B, value.A);
    return WriteAxes(&channels.x, {"r", "g", "b", "a"});
}

void JsonConverter<DateTime>::Read(DateTime& value, const Json& json, JsonReader&) {
    value = DateTime::Parse(json.AsString());
}

Json JsonConverter<DateTime>::Write(const DateTime& value, JsonWriter&) {
    // The text must stay one that Parse accepts, or written values can't be read again.
    return value.ToString("o");
}

void JsonConverter<TimeSpan>::Read(TimeSpan& value, const Json& json, JsonReader&) {
    value = TimeSpan::Parse(json.AsString());
}

Json JsonConverter<TimeSpan>::Write(const TimeSpan& value, JsonWriter&) {
    return value.ToString();
}

}
