#pragma once

#include "runtime/collections.h"
#include "runtime/json.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

/// The range of the numbers under one member of a delivered document, at any depth: a list's numbers, or those of the
/// objects in it, take the list's name.
struct NumberRange {
    std::string_view Member;
    int64_t Least = 0;
    int64_t Most = 0;
};

/// What a delivered document must hold before the game uses it in place of the shipped one. A record declares its
/// own as `static DocumentRules Rules()`. Without one, each of its members must be there and numbers lie in
/// `DefaultRange`. What its readers rely on beyond that, a record checks in `void CheckRules() const`, which throws
/// JsonError.
struct DocumentRules {
    /// Each of the record's own members must be there, but for `Optional`: the document leaves nothing to a default.
    bool NeedsEveryMember = true;
    std::vector<std::string_view> Optional;
    /// Lists or objects, at any depth and by name, that must hold an entry wherever the record has them.
    std::vector<std::string_view> Filled;
    std::vector<NumberRange> Ranges;
};

/// No shipped document has a number below zero, and this leaves room for sums.
inline constexpr NumberRange DefaultRange{"", 0, 1'000'000'000};

/// The numbers that the members of an enumeration take, from its lowest to its highest, so that a member added to it
/// is allowed at once.
template <NamedEnum E>
NumberRange EnumRange(std::string_view member) {
    const auto& members = EnumTableOf(E{}).Members();
    const auto [least, most] = std::ranges::minmax(members, {}, &EnumTable::Member::Value);
    return {member, least.Value, most.Value};
}

/// Reads an object member by member, as the settings of the event kinds are kept: `read(name, member)` takes each one.
/// Null reads as nothing; anything else that is not an object fails.
template <class ReadMember>
void ReadMembers(const Json& json, JsonReader& reader, ReadMember&& read) {
    if (json.IsNull())
        return;
    if (!json.IsObject())
        reader.Fail(json, "expected an object");
    for (const auto& [name, member] : json.Members())
        read(name, member);
}

/// Larger than any shipped document by far: a delivered one beyond it is refused unread.
inline constexpr size_t MaxDocumentBytes = 1 << 20;

/// Throws JsonError, with the member and its line, at the first member that is missing, number out of its range, or
/// entry of a list that has the "Id" of an earlier one.
void CheckDocument(const Json& document, const DocumentRules& rules, const std::vector<std::string_view>& members);

/// Throws JsonError, with its line, at the first member of a nested record that the document leaves out: the record as
/// read, written back, names each member that the document's object in the same place must hold, but for `Optional`
/// and those that read as nothing (null).
void CheckNestedMembers(const Json& document, const Json& written, const DocumentRules& rules);

/// Throws JsonError at the first number out of its range, or list that must be filled and is empty, in the record as
/// read. The reader takes a number written as text, and a member left out as its default, so the document alone would
/// show neither.
void CheckRecord(const Json& written, const DocumentRules& rules);

template <class T>
void CheckDocument(const Json& document, const T& read) {
    DocumentRules rules;
    if constexpr (requires { T::Rules(); })
        rules = T::Rules();
    std::vector<std::string_view> members;
    if (rules.NeedsEveryMember) {
        T record;
        const FieldList fields = FieldsOf(record);
        for (const Field& field : fields.Items()) {
            if (!Contains(rules.Optional, field.Name))
                members.push_back(field.Name);
        }
    }
    CheckDocument(document, rules, members);
    const Json written = ToJson(read);
    if (rules.NeedsEveryMember)
        CheckNestedMembers(document, written, rules);
    CheckRecord(written, rules);
    if constexpr (requires { read.CheckRules(); })
        read.CheckRules();
}

}
