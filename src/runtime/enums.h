/*
 * Gives enums their names at run time. The macros declare an enum and turn the same member list
 * into text, from which a table is built at the first call of a function overloaded on that enum,
 * then shared by later calls. The templates reach that function through argument-dependent lookup,
 * so they need no registration and work across namespaces; the `E{}` they pass only selects the
 * overload.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// Declares an `enum class` together with its names: `ENUM(CurtainType, None = 0, BlackFade = 1);`.
/// Values are integer literals or `1 << n`. Inside a class, use `NESTED_ENUM`.
#define ENUM(Name, ...)                                                                                                \
    enum class Name : int32_t { __VA_ARGS__ };                                                                         \
    PELAGRIN_ENUM_NAMES(inline, Name, #__VA_ARGS__)

// `friend` makes the functions non-members that lookup still finds through the enum's enclosing
// class. With `inline` they would be member functions and need an object to be called on.
#define NESTED_ENUM(Name, ...)                                                                                         \
    enum class Name : int32_t { __VA_ARGS__ };                                                                         \
    PELAGRIN_ENUM_NAMES(friend, Name, #__VA_ARGS__)

// The closing `static_assert` takes up the semicolon written after the macro.
#define PELAGRIN_ENUM_NAMES(Linkage, Name, Members)                                                                    \
    [[maybe_unused]] Linkage const ::Pelagrin::EnumTable& EnumTableOf(Name) {                                          \
        static const ::Pelagrin::EnumTable table(Members);                                                             \
        return table;                                                                                                  \
    }                                                                                                                  \
    [[maybe_unused]] Linkage std::string ToString(Name value) {                                                        \
        return EnumTableOf(value).NameOf(static_cast<int32_t>(value));                                                 \
    }                                                                                                                  \
    static_assert(true)

namespace Pelagrin {

class EnumTable {
public:
    struct Member {
        // Points into the declaration, which is a string literal when the macros build the table,
        // so it stays valid for the whole program.
        std::string_view Name;
        int32_t Value;
    };

    explicit EnumTable(std::string_view declaration);

    const std::vector<Member>& Members() const { return _members; }
    /// A value without a member gives its number.
    std::string NameOf(int32_t value) const;
    /// Prefers the exact name, then ignores case.
    std::optional<int32_t> ValueOf(std::string_view name) const;

private:
    std::vector<Member> _members;
};

// Turns down an enum declared without the macros at the call itself, not deep inside a template.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) { EnumTableOf(value); };

// Follows declaration order and keeps duplicates: `A = 1, B = 1` gives the same value twice.
template <NamedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> values;
    for (const EnumTable::Member& member : EnumTableOf(E{}).Members())
        values.push_back(static_cast<E>(member.Value));
    return values;
}

/// False for a number that no member has, as a damaged save may give.
template <NamedEnum E>
bool IsEnumMember(E value) {
    // Looks for one exact member, so flags combined to 3 from members 1 and 2 are no member unless
    // 3 is listed too.
    return std::ranges::any_of(EnumTableOf(E{}).Members(), [value](const EnumTable::Member& member) {
        return member.Value == static_cast<int32_t>(value);
    });
}

// Takes names only: "3" gives nothing even if a member has the value 3, so the number that
// `NameOf` gives for an unnamed value does not parse back.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view name) {
    std::optional<int32_t> value = EnumTableOf(E{}).ValueOf(name);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

namespace Detail {

/// The trimmed arguments of a macro, from their text.
std::vector<std::string_view> SplitArguments(std::string_view text);
bool SameLetters(std::string_view a, std::string_view b);

}

}
