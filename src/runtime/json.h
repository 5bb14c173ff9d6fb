#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Pelagrin {

/// Text that is not JSON, or a value of the wrong kind. The message includes the position, where one is known.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& message, int line = 0, int column = 0);

    /// Counted from 1; 0 when unknown.
    int Line() const { return _line; }
    int Column() const { return _column; }

private:
    int _line;
    int _column;
};

/// A JSON value that keeps the order of members, exact 64-bit integers and the line it was read from.
class Json {
public:
    using Member = std::pair<std::string, Json>;

    static constexpr int MaxDepth = 128;

    Json();
    Json(std::nullptr_t);
    Json(bool value);
    template <std::integral T>
    Json(T value) : Json(static_cast<std::int64_t>(value)) {}
    Json(std::int64_t value);
    /// Keeps the float's shortest decimal form, so that 0.1f is written as 0.1.
    Json(float value);
    Json(double value);
    Json(std::string value);
    Json(std::string_view value);
    Json(const char* value);
    /// Any other pointer would silently become a bool.
    Json(const void*) = delete;

    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(Json other) noexcept;
    ~Json();

    static Json Array(std::vector<Json> items);
    static Json Array();
    static Json Object(std::vector<Member> members);
    static Json Object();

    /// What becomes of a number beyond what a double holds, such as 1e309.
    enum class HugeNumbers {
        Refuse,
        /// The nearest double: the largest one, or 0 for one too small. Saves are read so, and mended.
        Nearest,
    };
    /// What a name given twice in one object means.
    enum class RepeatedNames {
        /// The last one's value is kept, as the server, its database and the peers' own readers keep it: a token, an
        /// answer or a save means to each of them what it means to the others.
        KeepLast,
        /// An error at the second one: content is written by hand, and a second member would silently hide the first.
        Refuse,
    };
    /// Allows comments and trailing commas.
    static Json Parse(std::string_view text, HugeNumbers huge = HugeNumbers::Refuse,
                      RepeatedNames repeated = RepeatedNames::KeepLast);
    /// The characters parsed since the process started: a measure of work that repeats from run to run, where reading
    /// content is most of it.
    static uint64_t ParsedCharacters();
    /// Numbers that are not finite are written as null.
    std::string Dump(bool indent = false) const;

    bool IsNull() const { return _kind == Kind::Null; }
    bool IsBool() const { return _kind == Kind::Bool; }
    bool IsNumber() const { return _kind == Kind::Integer || _kind == Kind::Real; }
    bool IsInteger() const { return _kind == Kind::Integer; }
    bool IsString() const { return _kind == Kind::String; }
    bool IsArray() const { return _kind == Kind::Array; }
    bool IsObject() const { return _kind == Kind::Object; }

    /// These and the accessors below throw JsonError on the wrong kind. A whole number such as 3.0 is an integer too.
    bool AsBool() const;
    int AsInt() const;
    std::int64_t AsInt64() const;
    float AsFloat() const { return static_cast<float>(AsDouble()); }
    double AsDouble() const;
    const std::string& AsString() const;

    std::vector<Json>& Items();
    const std::vector<Json>& Items() const;
    std::vector<Member>& Members();
    const std::vector<Member>& Members() const;

    /// Null when there is no such member, or this is no object.
    Json* Find(std::string_view key);
    const Json* Find(std::string_view key) const;
    /// Prefers the exact name, then ignores the case of ASCII letters.
    const Json* FindIgnoringCase(std::string_view key) const;
    /// Throws JsonError when there is no such member.
    const Json& At(std::string_view key) const;

    /// Replaces a member in place or appends it, and returns the stored value. A null value first becomes an object.
    Json& Set(std::string_view key, Json value);
    bool Remove(std::string_view key);
    /// Returns the stored value. A null value first becomes an array.
    Json& Push(Json value);

    /// The line of the parsed text on which this value starts, or 0.
    int Line() const { return _line; }

    /// Numbers compare by value, and objects regardless of the order of their members.
    bool operator==(const Json& other) const;

private:
    friend class JsonParser;

    enum class Kind : std::uint8_t { Null, Bool, Integer, Real, String, Array, Object };

    /// Text and containers are held by pointer, which keeps a value at 16 bytes and this header cheap to compile.
    union Payload {
        bool Bool;
        std::int64_t Integer;
        double Real;
        std::string* String;
        std::vector<Json>* Items;
        std::vector<Member>* Members;
    };

    void Require(bool isRightKind, const char* expected) const;

    Kind _kind = Kind::Null;
    int _line = 0;
    Payload _payload{};
};

}
