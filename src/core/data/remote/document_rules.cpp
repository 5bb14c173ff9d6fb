#include "core/data/remote/document_rules.h"

#include "runtime/format.h"

#include <set>

namespace Pelagrin::Core::Data {

namespace {

/// A list whose entries were copied over and over would be read, and complained of, entry by entry.
void CheckEntriesOnce(const Json& list, std::string_view member) {
    std::set<std::string> ids;
    for (const Json& item : list.Items()) {
        const Json* id = item.IsObject() ? item.FindIgnoringCase("Id") : nullptr;
        if (!id)
            continue;
        if (const auto [at, isNew] = ids.insert(id->Dump()); !isNew)
            throw JsonError(Format("\"{0}\" holds the entry {1} twice", member, *at), item.Line());
    }
}

const NumberRange& RangeOf(std::string_view member, const DocumentRules& rules) {
    const auto own = std::ranges::find(rules.Ranges, member, &NumberRange::Member);
    return own == rules.Ranges.end() ? DefaultRange : *own;
}

void CheckNumbers(const Json& value, std::string_view member, const NumberRange& range, const DocumentRules& rules) {
    if (value.IsNumber()) {
        const double number = value.AsDouble();
        if (!(number >= static_cast<double>(range.Least) && number <= static_cast<double>(range.Most))) {
            throw JsonError(Format("\"{0}\" is {1}, outside {2} to {3}", member, value.Dump(), range.Least, range.Most),
                            value.Line());
        }
    } else if (value.IsArray()) {
        CheckEntriesOnce(value, member);
        for (const Json& item : value.Items())
            CheckNumbers(item, member, range, rules);
    } else if (value.IsObject()) {
        for (const auto& [name, item] : value.Members())
            CheckNumbers(item, name, RangeOf(name, rules), rules);
    }
}

void CheckFilled(const Json& value, std::string_view member, const DocumentRules& rules) {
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

}

void CheckDocument(const Json& document, const DocumentRules& rules, const std::vector<std::string_view>& members) {
    for (std::string_view member : members) {
        if (!document.FindIgnoringCase(member))
            throw JsonError(Format("it has no \"{0}\"", member), document.Line());
    }
    CheckNumbers(document, "", DefaultRange, rules);
}

void CheckRecord(const Json& written, const DocumentRules& rules) {
    CheckNumbers(written, "", DefaultRange, rules);
    CheckFilled(written, "", rules);
}

}
