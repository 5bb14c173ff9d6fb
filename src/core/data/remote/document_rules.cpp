/*
 * Runs the general checks on a delivered document: first on the JSON as it came, then on the
 * record read from it and written back. The checks are recursive walks that carry down the name of
 * the member they are under, since ranges, filled lists and optional members are looked up by
 * name. List entries keep the list's name, and an object's members bring their own. The first
 * breach throws JsonError, so later ones go unreported.
 */
#include "core/data/remote/document_rules.h"

#include "runtime/format.h"

#include <set>

namespace Pelagrin::Core::Data {

namespace {

/// A list whose entries were copied over and over would be read, and complained of, entry by entry.
void CheckEntriesOnce(const Json& list, std::string_view member) {
    std::set<std::string> ids;
    for (const Json& item : list.Items()) {
        // Entries that are not objects, or have no such member, cannot count as repeats and are
        // passed over.
        const Json* id = item.IsObject() ? item.FindIgnoringCase("Id") : nullptr;
        if (!id)
            continue;
        if (const auto [at, isNew] = ids.insert(id->Dump()); !isNew)
            throw JsonError(Format("\"{0}\" holds the entry {1} twice", member, *at), item.Line());
    }
}

// Names are compared exactly here, so a document's member in another letter case gets
// DefaultRange; CheckRecord later meets the record's own spelling and applies the range declared
// for it.
const NumberRange& RangeOf(std::string_view member, const DocumentRules& rules) {
    const auto own = std::ranges::find(rules.Ranges, member, &NumberRange::Member);
    return own == rules.Ranges.end() ? DefaultRange : *own;
}

void CheckNumbers(const Json& value, std::string_view member, const NumberRange& range, const DocumentRules& rules) {
    if (value.IsNumber()) {
        const double number = value.AsDouble();
        // Written as a negation so that NaN, which fails both comparisons, is refused as well.
        if (!(number >= static_cast<double>(range.Least) && number <= static_cast<double>(range.Most))) {
            throw JsonError(Format("\"{0}\" is {1}, outside {2} to {3}", member, value.Dump(), range.Least, range.Most),
                            value.Line());
        }
    } else if (value.IsArray()) {
        CheckEntriesOnce(value, member);
        for (const Json& item : value.Items())
            CheckNumbers(item, member, range, rules);
    } else if (value.IsObject()) {
        // The parent's range is dropped here: under the calendar's rules, a "Week" of 2 inside a
        // list entry is held to 0 to 1 and throws.
        for (const auto& [name, item] : value.Members())
            CheckNumbers(item, name, RangeOf(name, rules), rules);
    }
}

void CheckFilled(const Json& value, std::string_view member, const DocumentRules& rules) {
    // A zero, false or an empty string does not count as empty.
    const bool isEmpty =
        value.IsNull() || (value.IsArray() && value.Items().empty()) || (value.IsObject() && value.Members().empty());
    if (isEmpty && Contains(rules.Filled, member))
        throw JsonError(Format("\"{0}\" is empty", member));
    if (value.IsArray()) {
        for (const Json& item : value.Items())
            CheckFilled(item, member, rules);
    } else if (value.IsObject()) {
        for (const auto& [name, item] : value.Members())
            CheckFilled(item, name, rules);
    }
}

/// Walks the document beside the record written back: where both hold an object, each member of the record must be in
/// the document. The document's own members are checked by name before.
void CheckMembersOf(const Json& document, const Json& written, std::string_view member, bool isEntry,
                    const DocumentRules& rules) {
    // Entries are paired by position, which means nothing once the two lists differ in length, so
    // such lists are not compared.
    if (written.IsArray() && document.IsArray() && written.Items().size() == document.Items().size()) {
        for (size_t i = 0; i < written.Items().size(); ++i)
            CheckMembersOf(document.Items()[i], written.Items()[i], member, true, rules);
    } else if (written.IsObject() && document.IsObject()) {
        for (const auto& [name, value] : written.Members()) {
            // An empty member name marks the root, whose own members CheckDocument has already
            // looked for.
            if (const Json* given = document.FindIgnoringCase(name)) {
                CheckMembersOf(*given, value, name, false, rules);
            } else if (!member.empty() && !value.IsNull() && !Contains(rules.Optional, name)) {
                throw JsonError(isEntry ? Format("an entry of \"{0}\" has no \"{1}\"", member, name)
                                        : Format("\"{0}\" has no \"{1}\"", member, name),
                                document.Line());
            }
        }
    }
}

}

void CheckDocument(const Json& document, const DocumentRules& rules, const std::vector<std::string_view>& members) {
    for (std::string_view member : members) {
        if (!document.FindIgnoringCase(member))
            throw JsonError(Format("it has no \"{0}\"", member), document.Line());
    }
    CheckNumbers(document, "", DefaultRange, rules);
}

void CheckNestedMembers(const Json& document, const Json& written, const DocumentRules& rules) {
    CheckMembersOf(document, written, "", false, rules);
}

void CheckRecord(const Json& written, const DocumentRules& rules) {
    CheckNumbers(written, "", DefaultRange, rules);
    CheckFilled(written, "", rules);
}

}
