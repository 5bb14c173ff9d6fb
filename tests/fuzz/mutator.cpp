/*
 * Damages a JSON text or a number at random, to feed a program input it does not expect. A text
 * that parses is changed as a tree and dumped again, or has its bytes changed; one that does not
 * parse is cut, flipped or replaced. A change to the tree picks a path, then a value there, and
 * goes on by the value's type, and a string that holds JSON goes through the whole process again.
 * The changes are written to the error stream, so a failing case shows what was done to its input.
 */
#include "fuzz/mutator.h"

#include <iostream>

namespace Pelagrin::Fuzz {

namespace {

// The array's type is deduced, so each entry must be a plain int.
constexpr std::array OddInts{0,  1,    -1,    2,          3,           7,       99,          -100,
                             18, 1000, 65536, 40'000'000, INT_MAX - 1, INT_MAX, INT_MIN + 1, INT_MIN};
constexpr std::array<std::int64_t, 6> OddLongs{std::int64_t{INT_MAX} + 1,
                                               3'155'378'975'999'999'999,
                                               7'767'064'994'427'387'903,
                                               253'402'300'799,
                                               INT64_MAX,
                                               INT64_MIN};
// 3e38 still fits a float, but twice that does not, and 1e308 fits only a double.
constexpr std::array OddReals{0.5, -0.5, 1e-40, 1e7, -1e7, 3e38, -3e38, 1e308};
constexpr std::array OddStrings{"",
                                " ",
                                "0",
                                "-1",
                                "2147483647",
                                "99999999999999999999",
                                "NaN",
                                "null",
                                "{0}{1}{",
                                "<size=9999999%><color=#",
                                "../../x",
                                "\xF0\x9F\x8D\x89\xFF\xC3",
                                "1.2.3.4.5",
                                "Type 24",
                                "Type 41",
                                "Type 42",
                                "Type 99",
                                "0001-01-01T00:00:00",
                                "9999-12-31T23:59:59.9999999Z",
                                "10675199.02:48:05"};

/// The values of a document by their paths without indices. Choosing a path first gives a lone setting the same
/// chance as the two hundred positions beside it.
using Places = std::map<std::string, std::vector<Json*>>;

// Containers are listed as well as what they hold. Two tiles with an id each give "$", "$.tiles",
// "$.tiles[]" with two values and "$.tiles[].id" with two. The pointers lead into the document and
// hold only until a container in it changes.
void Collect(Json& value, const std::string& path, Places& places) {
    places[path].push_back(&value);
    if (value.IsArray()) {
        for (Json& item : value.Items())
            Collect(item, path + "[]", places);
    } else if (value.IsObject()) {
        for (auto& [name, member] : value.Members())
            Collect(member, path + "." + name, places);
    }
}

std::string LastNameOf(const std::string& path) {
    // "$.tiles[].id" gives "id". The root "$" has no dot: rfind returns npos, adding 1 wraps to 0,
    // and the whole path comes back.
    return path.substr(path.rfind('.') + 1);
}

/// Values that could well stand at that path, such as the identity of another tile.
std::vector<Json*> RelativesOf(const std::string& path, const Places& places) {
    std::vector<Json*> relatives;
    for (const auto& [other, values] : places) {
        if (LastNameOf(other) == LastNameOf(path))
            relatives.insert(relatives.end(), values.begin(), values.end());
    }
    return relatives;
}

std::optional<Json> TryParse(const std::string& text) {
    try {
        return Json::Parse(text);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}

std::string Mutator::Mutate(const std::string& text) {
    std::optional<Json> document = TryParse(text);
    if (!document) {
        // Strings that only look like JSON, such as "{0}{1}{", end up here too.
        const std::string changed = OneIn(3) ? ChangeBytes(text) : _random.Pick(OddStrings);
        std::cerr << "  = " << changed << '\n';
        return changed;
    }
    // Works on the dumped text, not the tree, so the result may no longer parse.
    if (OneIn(10))
        return ChangeBytes(document->Dump());
    if (OneIn(4)) {
        ChangeManyIntegers(*document);
        return document->Dump();
    }
    // Holds for the changes that follow and is read in ChangeValue. When types may change, fewer
    // changes are made.
    _keepsTypes = !OneIn(4);
    for (int changes = _random.Range(1, _keepsTypes ? 7 : 3); changes > 0; --changes)
        ChangeStructure(*document);
    return document->Dump();
}

int Mutator::Mutate(int number) {
    // Flipping bit 3 turns 5 into 13, and bit 31 changes the sign. Range must leave out its upper
    // end, since a shift by 32 is undefined.
    const int changed = OneIn(4) ? number ^ (1 << _random.Range(0, 32)) : _random.Pick(OddInts);
    std::cerr << "  = " << changed << '\n';
    return changed;
}

/// An overflow often takes two large numbers that meet.
void Mutator::ChangeManyIntegers(Json& document) {
    Places places;
    Collect(document, "$", places);
    for (const auto& [path, values] : places) {
        // One value for each path, however many share it. An integer only gives way to another
        // integer, so no container moves and the other pointers stay good.
        Json& value = *_random.Pick(values);
        if (!value.IsInteger() || OneIn(2))
            continue;
        value = OneIn(2) ? Json(OneIn(3) ? INT_MIN : INT_MAX) : OddNumberLike(value);
        std::cerr << "  " << path << " = " << value.Dump() << '\n';
    }
}

void Mutator::ChangeStructure(Json& document) {
    // Collected afresh for each change, because the one before may have moved or removed what the
    // pointers led to.
    Places places;
    Collect(document, "$", places);
    const auto [path, values] = _random.Pick(places);
    Json& value = *_random.Pick(values);
    const std::vector<Json*> relatives = RelativesOf(path, places);
    // The value is among its own relatives, so a single one means there is nothing else to copy.
    if (relatives.size() > 1 && OneIn(3))
        value = *_random.Pick(relatives);
    else
        ChangeValue(value);
    std::cerr << "  " << path << " = " << value.Dump().substr(0, 160) << '\n';
}

void Mutator::ChangeValue(Json& value) {
    // A null shows no type to keep, so it may become anything even while types are kept.
    if (value.IsNull() || (!_keepsTypes && OneIn(2)))
        value = OddValue();
    else if (value.IsBool())
        value = !value.AsBool();
    else if (value.IsNumber())
        value = _keepsTypes ? OddNumberLike(value) : OddNumber();
    else if (value.IsString())
        value = ChangeString(value.AsString());
    else if (value.IsArray())
        ChangeArray(value.Items());
    else
        ChangeObject(value.Members());
}

void Mutator::ChangeArray(std::vector<Json>& items) {
    // An empty array has no item to choose, so it can only grow.
    if (items.empty()) {
        items.push_back(OddValue());
        return;
    }
    const auto chosen = items.begin() + IndexBelow(items.size());
    switch (_random.Range(0, 5)) {
    case 0:
        items.erase(chosen);
        break;
    case 1:
        items.erase(chosen, items.end());
        break;
    case 2:
        _random.Shuffle(items);
        break;
    default:
        // Repeats the chosen item next to itself. The 1 is listed twice, which makes a single copy
        // the likeliest.
        items.insert(chosen, _random.Pick(std::array{1, 1, 3, 30}), Json(*chosen));
    }
}

void Mutator::ChangeObject(std::vector<Json::Member>& members) {
    if (members.empty()) {
        members.emplace_back(_random.Pick(OddStrings), OddValue());
        return;
    }
    const auto chosen = members.begin() + IndexBelow(members.size());
    switch (_random.Range(0, 4)) {
    case 0:
        // Leaves two members with the same name. The name is copied before the vector grows, so
        // chosen is still good when it is read.
        members.push_back({chosen->first, OddValue()});
        break;
    case 1:
        chosen->first = _random.Pick(OddStrings);
        break;
    default:
        members.erase(chosen);
    }
}

std::string Mutator::ChangeString(const std::string& text) {
    // A document stored as text inside another. The inner Mutate chooses _keepsTypes anew, and
    // that choice stays for the outer document's remaining changes.
    if (text.starts_with('{') || text.starts_with('['))
        return Mutate(text);
    if (OneIn(12))
        return std::string(20'000, 'W');
    return OneIn(4) ? ChangeBytes(text) : _random.Pick(OddStrings);
}

std::string Mutator::ChangeBytes(std::string text) {
    // An empty text has no byte to flip, so it takes this way, and IndexBelow must accept a size
    // of 0.
    if (text.empty() || OneIn(3)) {
        text.resize(IndexBelow(text.size()));
        std::cerr << "  cut off after " << text.size() << " bytes\n";
        return text;
    }
    for (int flips = _random.Range(1, 4); flips > 0; --flips) {
        const int at = IndexBelow(text.size());
        // Bit 1 turns 'a' into 'c'; bit 7 takes a plain letter out of ASCII. Two flips may meet on
        // the same bit and undo each other.
        text[at] = static_cast<char>(text[at] ^ (1 << _random.Range(0, 8)));
        std::cerr << "  flipped a bit in " << text.substr(std::max(at - 30, 0), 40) << '\n';
    }
    return text;
}

Json Mutator::OddNumber() {
    if (OneIn(4))
        return OneIn(2) ? Json(_random.Pick(OddLongs)) : Json(_random.Pick(OddReals));
    return _random.Pick(OddInts);
}

Json Mutator::OddNumberLike(const Json& number) {
    if (!number.IsInteger())
        return OddNumber();
    // Keeps an integer within int or beyond it, as it was. Comparing as a double avoids the
    // overflow that abs has for the lowest integer.
    return std::abs(number.AsDouble()) > INT_MAX ? Json(_random.Pick(OddLongs)) : Json(_random.Pick(OddInts));
}

Json Mutator::OddValue() {
    // The whole array is built on each call, so the draws for all entries happen whichever is
    // picked. Adding or moving an entry changes what a seed leads to. The second null makes null
    // likelier.
    return _random.Pick(std::array<Json, 8>{nullptr, nullptr, OneIn(2), OddNumber(), _random.Pick(OddStrings),
                                            Json::Array(), Json::Object(), Json::Array({Json(), Json::Object()})});
}

}
