/*
 * Reads the text of an enumerator list into a table of names and numbers, then answers look-ups
 * both ways. The constructor cuts the text at its outer commas and keeps each name as a view into
 * it, so the text must outlive the table. Look-ups scan in declaration order, so where two members
 * share a value, the first gives the name.
 */
#include "runtime/enums.h"

#include <algorithm>

namespace Pelagrin {

namespace {

std::string_view WithoutBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Works out both sides of a shift by itself: `1 << 4` gives 1 and 4, hence 16. Base 0 also accepts
// `0x10`, and a text without a number throws.
int32_t Evaluate(std::string_view literal) {
    if (size_t shift = literal.find("<<"); shift != std::string_view::npos)
        return Evaluate(literal.substr(0, shift)) << Evaluate(literal.substr(shift + 2));
    return static_cast<int32_t>(std::stol(std::string(literal), nullptr, 0));
}

}

std::vector<std::string_view> Detail::SplitArguments(std::string_view text) {
    std::vector<std::string_view> arguments;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end counts as a comma, so that the last argument is stored like the others.
        char letter = i < text.size() ? text[i] : ',';
        // A comma inside parentheses does not split: `Named("id", Id), _meta` gives two arguments.
        depth += (letter == '(') - (letter == ')');
        if (letter != ',' || depth > 0)
            continue;
        if (std::string_view argument = WithoutBlanks(text.substr(start, i - start)); !argument.empty())
            arguments.push_back(argument);
        start = i + 1;
    }
    return arguments;
}

bool Detail::SameLetters(std::string_view a, std::string_view b) {
    auto lower = [](char letter) { return letter >= 'A' && letter <= 'Z' ? letter + ('a' - 'A') : letter; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

EnumTable::EnumTable(std::string_view declaration) {
    int32_t next = 0;
    for (std::string_view member : Detail::SplitArguments(declaration)) {
        size_t equals = member.find('=');
        // Without a value, a member counts on from the one before: `A, B = 4, C` gives 0, 4 and 5.
        if (equals != std::string_view::npos)
            next = Evaluate(member.substr(equals + 1));
        _members.push_back({WithoutBlanks(member.substr(0, equals)), next++});
    }
}

std::string EnumTable::NameOf(int32_t value) const {
    auto member = std::ranges::find(_members, value, &Member::Value);
    return member == _members.end() ? std::to_string(value) : std::string(member->Name);
}

std::optional<int32_t> EnumTable::ValueOf(std::string_view name) const {
    auto member = std::ranges::find(_members, name, &Member::Name);
    if (member == _members.end())
        member =
            std::ranges::find_if(_members, [&](const Member& each) { return Detail::SameLetters(each.Name, name); });
    return member == _members.end() ? std::nullopt : std::optional(member->Value);
}

}
