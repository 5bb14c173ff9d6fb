/*
 * Holds a JSON value of any kind, gives checked access to it and writes it as text. A Json is a
 * kind with a payload union; text, arrays and objects live on the heap, owned by that one value,
 * so the kind decides what is read, copied and deleted. The accessors pass through Require, which
 * throws a JsonError with the value's line when the kind is wrong. Dump hands the tree to a
 * TextWriter, which goes down through it recursively.
 */
#include "runtime/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "runtime/strings.h"
#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

/// A message is read as a C string (`what()`), which a NUL in a text that it quotes would cut short there: the NUL is
/// written as its JSON escape, so that the whole text shows.
std::string WithVisibleNuls(const std::string& message) {
    std::string visible;
    visible.reserve(message.size());
    for (const char character : message) {
        if (character == '\0')
            visible += "\\u0000";
        else
            visible += character;
    }
    return visible;
}

// A line or column of 0 means that it isn't known, and is left out of the message.
std::string WithPosition(const std::string& text, int line, int column) {
    const std::string message = WithVisibleNuls(text);
    if (line == 0)
        return message;
    if (column == 0)
        return fmt::format("{} (line {})", message, line);
    return fmt::format("{} (line {}, column {})", message, line, column);
}

// Gives the double that reads the same in decimal: 0.1f becomes 0.1, where plain widening gives
// 0.10000000149011612. The result must narrow to the same float again; otherwise, as with NaN, the
// plain widening is returned.
double WidenAsDecimal(float value) {
    char digits[32];
    const char* end = std::to_chars(digits, std::end(digits), value).ptr;
    double wide = value;
    std::from_chars(digits, end, wide);
    return static_cast<float>(wide) == value ? wide : value;
}

// Appends to a string that it only refers to, which must outlive the writer.
class TextWriter {
public:
    TextWriter(std::string& out, bool indent) : _out(out), _indent(indent) {}

    // Integers are tested before numbers, as IsNumber holds for both and an integer sent through a
    // double could lose digits. JSON has no infinity or NaN, so these are written as null.
    void Write(const Json& value) {
        if (value.IsObject())
            WriteList('{', value.Members(), '}');
        else if (value.IsArray())
            WriteList('[', value.Items(), ']');
        else if (value.IsString())
            WriteString(value.AsString());
        else if (value.IsInteger())
            _out += std::to_string(value.AsInt64());
        else if (value.IsNumber() && std::isfinite(value.AsDouble()))
            WriteReal(value.AsDouble());
        else if (value.IsBool())
            _out += value.AsBool() ? "true" : "false";
        else
            _out += "null";
    }

private:
    // This overload lets WriteList serve objects as well as arrays.
    void Write(const Json::Member& member) {
        WriteString(member.first);
        _out += _indent ? ": " : ":";
        Write(member.second);
    }

    template <typename Item>
    void WriteList(char open, const std::vector<Item>& items, char close) {
        _out += open;
        ++_depth;
        for (const Item& item : items) {
            // The address tells the first item, which gets no comma before it.
            if (&item != items.data())
                _out += ',';
            BreakLine();
            Write(item);
        }
        // The depth drops before the line breaks, so that the closing bracket stands under the
        // line that opened it. An empty list stays "[]" or "{}".
        --_depth;
        if (!items.empty())
            BreakLine();
        _out += close;
    }

    // Keeps a real number recognisable as one: digits such as "2" become "2.0", while "1e+20"
    // already shows it.
    void WriteReal(double value) {
        const std::string digits = fmt::format("{}", value);
        _out += digits;
        if (digits.find_first_of(".e") == std::string::npos)
            _out += ".0";
    }

    void WriteString(std::string_view text) {
        // The two strings run in parallel and must keep the same order: a newline is found at 4,
        // where the second has its 'n'.
        constexpr std::string_view escaped = "\"\\\b\f\n\r\t";
        constexpr std::string_view letters = "\"\\bfnrt";
        _out += '"';
        for (std::size_t offset = 0; offset < text.size();) {
            if (const std::size_t escape = escaped.find(text[offset]); escape != escaped.npos) {
                _out += {'\\', letters[escape]};
                ++offset;
            } else if (const char32_t character = Utf8::Next(text, offset); character < ' ') {
                _out += fmt::format("\\u{:04x}", static_cast<int>(character));
            } else {
                Utf8::Append(_out, character);
            }
        }
        _out += '"';
    }

    void BreakLine() {
        if (_indent)
            _out.append(1, '\n').append(2 * _depth, ' ');
    }

    std::string& _out;
    bool _indent;
    int _depth = 0;
};

}

JsonError::JsonError(const std::string& message, int line, int column)
    : std::runtime_error(WithPosition(message, line, column)), _line(line), _column(column) {}

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : _kind(Kind::Bool), _payload{.Bool = value} {}
Json::Json(std::int64_t value) : _kind(Kind::Integer), _payload{.Integer = value} {}
// Goes through the decimal form, so that 0.1f is dumped as 0.1.
Json::Json(float value) : Json(WidenAsDecimal(value)) {}
Json::Json(double value) : _kind(Kind::Real), _payload{.Real = value} {}
Json::Json(std::string value) : _kind(Kind::String), _payload{.String = new std::string(std::move(value))} {}
Json::Json(std::string_view value) : Json(std::string(value)) {}
// Without this overload a string literal would turn into a bool, since a pointer converts to that
// before any class type is tried. The pointer must not be null.
Json::Json(const char* value) : Json(std::string(value)) {}

// The payload is first copied as it is, pointer included. Each kind that owns memory must then
// replace it with a copy of its own, or two destructors would delete the same object.
Json::Json(const Json& other) : _kind(other._kind), _line(other._line), _payload(other._payload) {
    if (IsString())
        _payload.String = new std::string(other.AsString());
    else if (IsArray())
        _payload.Items = new std::vector<Json>(other.Items());
    else if (IsObject())
        _payload.Members = new std::vector<Member>(other.Members());
}

// The source becomes null, so its destructor leaves alone the pointer that its payload still
// holds.
Json::Json(Json&& other) noexcept
    : _kind(std::exchange(other._kind, Kind::Null)), _line(other._line), _payload(other._payload) {}

// The parameter is already a finished copy or a moved value, and takes the old payload away with
// it when it dies. So a value can be assigned a copy of one of its own items.
Json& Json::operator=(Json other) noexcept {
    std::swap(_kind, other._kind);
    std::swap(_line, other._line);
    std::swap(_payload, other._payload);
    return *this;
}

Json::~Json() {
    if (IsString())
        delete _payload.String;
    else if (IsArray())
        delete _payload.Items;
    else if (IsObject())
        delete _payload.Members;
}

Json Json::Array(std::vector<Json> items) {
    Json array;
    array._payload.Items = new std::vector<Json>(std::move(items));
    // The kind is set only once the vector exists: if the allocation throws, the destructor finds
    // nothing to delete.
    array._kind = Kind::Array;
    return array;
}

Json Json::Array() {
    return Array({});
}

Json Json::Object(std::vector<Member> members) {
    Json object;
    object._payload.Members = new std::vector<Member>(std::move(members));
    object._kind = Kind::Object;
    return object;
}

Json Json::Object() {
    return Object({});
}

std::string Json::Dump(bool indent) const {
    std::string text;
    TextWriter(text, indent).Write(*this);
    return text;
}

void Json::Require(bool isRightKind, const char* expected) const {
    // Indexed by the kind, so the names must stand in the order of its enumerators.
    constexpr const char* names[] = {"null", "a boolean", "an integer", "a real number",
                                     "text", "an array",  "an object"};
    if (!isRightKind)
        throw JsonError(fmt::format("Expected {} but found {}", expected, names[static_cast<int>(_kind)]), _line);
}

bool Json::AsBool() const {
    Require(IsBool(), "true or false");
    return _payload.Bool;
}

int Json::AsInt() const {
    const std::int64_t value = AsInt64();
    // Covers both ends of the range: 2147483648 throws, and so does -2147483649.
    if (!std::in_range<int>(value))
        throw JsonError(fmt::format("{} is too large for a 32-bit integer", value), _line);
    return static_cast<int>(value);
}

// Takes a real number too if it is whole: 3.0 gives 3, and 3.5 throws.
std::int64_t Json::AsInt64() const {
    if (IsInteger())
        return _payload.Integer;
    // The bound keeps the cast below defined, as a double of 2^63 fits no 64-bit integer. NaN
    // fails the comparison with itself, and infinity the bound.
    Require(IsNumber() && std::trunc(_payload.Real) == _payload.Real && std::abs(_payload.Real) < 0x1p63, "an integer");
    return static_cast<std::int64_t>(_payload.Real);
}

double Json::AsDouble() const {
    Require(IsNumber(), "a number");
    // Integers beyond 2^53 may be rounded here.
    return IsInteger() ? static_cast<double>(_payload.Integer) : _payload.Real;
}

const std::string& Json::AsString() const {
    Require(IsString(), "text");
    return *_payload.String;
}

std::vector<Json>& Json::Items() {
    // The check of the kind stays in the const overload alone; the cast is sound because this
    // object isn't const.
    return const_cast<std::vector<Json>&>(std::as_const(*this).Items());
}

const std::vector<Json>& Json::Items() const {
    Require(IsArray(), "an array");
    return *_payload.Items;
}

std::vector<Json::Member>& Json::Members() {
    return const_cast<std::vector<Member>&>(std::as_const(*this).Members());
}

const std::vector<Json::Member>& Json::Members() const {
    Require(IsObject(), "an object");
    return *_payload.Members;
}

Json* Json::Find(std::string_view key) {
    return const_cast<Json*>(std::as_const(*this).Find(key));
}

// Answers null for a value that isn't an object, where At throws. The first of several equal keys
// wins. The pointer leads into the member list, so adding or removing members can make it stale.
const Json* Json::Find(std::string_view key) const {
    if (!IsObject())
        return nullptr;
    for (const Member& member : Members()) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

const Json* Json::FindIgnoringCase(std::string_view key) const {
    // The exact spelling goes first, wherever it stands: in {"ID": 1, "id": 2}, "id" finds 2.
    if (const Json* exact = Find(key); exact || !IsObject())
        return exact;
    for (const Member& member : Members()) {
        if (EqualsIgnoringCase(member.first, key))
            return &member.second;
    }
    return nullptr;
}

const Json& Json::At(std::string_view key) const {
    Require(IsObject(), "an object");
    if (const Json* value = Find(key))
        return *value;
    throw JsonError(fmt::format("The member \"{}\" is missing", key), _line);
}

// A null value becomes an object first, so a tree can be built from an empty Json; any other kind
// throws in Members. An existing member keeps its place and a new one goes to the end. The
// reference holds until the member list changes.
Json& Json::Set(std::string_view key, Json value) {
    if (IsNull())
        *this = Object();
    if (Json* existing = Find(key))
        return *existing = std::move(value);
    return Members().emplace_back(std::string(key), std::move(value)).second;
}

bool Json::Remove(std::string_view key) {
    // The key is copied because it may be a view of the name of a member that is being erased.
    // Every member with that name goes.
    return std::erase_if(Members(), [key = std::string(key)](const Member& member) { return member.first == key; }) > 0;
}

// As with Set, null turns into the container needed, and a later Push can make the returned
// reference stale.
Json& Json::Push(Json value) {
    if (IsNull())
        *this = Array();
    return Items().emplace_back(std::move(value));
}

bool Json::operator==(const Json& other) const {
    // An integer and a real number are equal when their values are: 1 equals 1.0. Other kinds
    // never mix, and the line a value came from plays no part.
    if (_kind != other._kind)
        return IsNumber() && other.IsNumber() && AsDouble() == other.AsDouble();
    switch (_kind) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return AsBool() == other.AsBool();
    case Kind::Integer:
        return AsInt64() == other.AsInt64();
    case Kind::Real:
        return AsDouble() == other.AsDouble();
    case Kind::String:
        return AsString() == other.AsString();
    case Kind::Array:
        return Items() == other.Items();
    case Kind::Object:
        // The order of members doesn't matter, while that of array items does.
        return std::ranges::is_permutation(Members(), other.Members());
    }
    return false;
}

}
