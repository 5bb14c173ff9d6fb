/*
 * Reads JSON into a small set of reflected types and writes it back, checking the exact text, the
 * resulting values or the error message. FromJsonText stands for the lenient way in, while a
 * JsonReader built with UnknownFields::Reject stands for the strict one. Several inputs appear in
 * both modes, so a change to one shows up against the other.
 */
#include "runtime/type_registry.h"

#include <gmock/gmock.h>

namespace Pelagrin {
namespace {

// Pear follows Apple and so is 6, while 1 to 4 and 7 upwards name no member; the cases below lean
// on these gaps.
ENUM(Fruit, None = 0, Apple = 5, Pear);

struct Entry : virtual Object {
    std::optional<std::string> Note;
    FIELDS(Note);
};

class Base {
    int64_t _id = 7;
    FIELDS(_id);
};

struct Basket : Base {
    Fruit Kind = Fruit::None;
    OrderedMap<Fruit, int> Counts;
    std::vector<Ref<Entry>> Entries;
    int Size = 3;
    // The base's fields are written ahead of these, and Size goes by the key "basket_size" in both
    // directions.
    FIELDS_AFTER(Base, Kind, Counts, Entries, Named("basket_size", Size));
};

TEST(Serialization, KeepsOrderDefaultsAndAbsentText) {
    // The id is 2^53 + 1, which a double cannot hold, so a reader that went through floating point
    // would give back ...992. The keys "id" and "kind" must find _id and Kind, and "5" must find
    // Apple by its number.
    auto basket = FromJsonText<Basket>(R"({"extra": 1, "kind": "Pear", "id": 9007199254740993,
        "Counts": {"Pear": 2, "5": 1}, "Entries": [{"Note": ""}, {}, null]})");
    // Fields come out in declared order whatever the input's order, but Counts keeps the order it
    // was read in: Pear (6) stays ahead of Apple (5). An empty Note stays distinct from an absent
    // one, and Size keeps its default of 3.
    EXPECT_EQ(ToJsonText(basket), R"({"_id":9007199254740993,"Kind":6,"Counts":{"Pear":2,"Apple":1},)"
                                  R"("Entries":[{"Note":""},{"Note":null},null],"basket_size":3})");
}

TEST(Serialization, TakesAnEmptyContainerOfEitherKind) {
    // A save that passed through the server module's tables can come back with [] for {} and {} for [].
    auto basket = FromJsonText<Basket>(R"({"Counts": [], "Entries": {}})");
    EXPECT_TRUE(basket.Counts.empty());
    EXPECT_TRUE(basket.Entries.empty());
    // Only an empty object passes for a list; one with a key in it must throw rather than lose its
    // content.
    EXPECT_ANY_THROW(FromJsonText<Basket>(R"({"Entries": {"a": {}}})"));
}

// A save or a remote document may come from a version with more members, and stores their numbers; content writes
// names, and a number that names no member there is damage.
TEST(Serialization, AnEnumerationsNumberIsTakenStrictlyOnlyWhenItNamesAMember) {
    const std::tuple<const char*, UnknownFields, Fruit> cases[] = {
        {R"({"Kind": 12345})", UnknownFields::Ignore, Fruit{12345}},
        {R"({"Kind": "7"})", UnknownFields::Ignore, Fruit{7}},
        {R"({"Kind": 6})", UnknownFields::Reject, Fruit::Pear},
        {R"({"Kind": "5"})", UnknownFields::Reject, Fruit::Apple},
        {R"({"Kind": "pear"})", UnknownFields::Reject, Fruit::Pear},
    };
    for (const auto& [text, unknown, kind] : cases)
        EXPECT_EQ(JsonReader(unknown).Read<Basket>(Json::Parse(text)).Kind, kind) << text;
    // When two spellings reach the same field, the lenient reader lets the later one win; the
    // strict reader refuses the same pair in the test below.
    EXPECT_EQ(FromJsonText<Basket>(R"({"Kind": "Pear", "kind": "Apple"})").Kind, Fruit::Apple)
        << "a save reads as it did";
}

TEST(Serialization, ErrorsNameTheFileAndThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\n\"Entries\": [{\"Nope\": 1}]}", "basket.json:2 at Entries: unknown field \"Nope\""},
        {R"({"Kind": "Plum"})", "at Kind: unknown name \"Plum\""},
        {R"({"basket_size": 99999999999})", "out of range"},
        {R"({"Entries": [{"$type": "Nobody"}]})", "unknown type \"Nobody\""},
        {"[]", "expected an object"},
        {R"({"Kind": 12345})", "at Kind: 12345 names no member (known: None, Apple, Pear)"},
        {R"({"Counts": {"Pear": 1, "4": 2}})", "at Counts: 4 names no member"},
        {"{\"Kind\": \"Pear\",\n\"kind\": \"Apple\"}", "basket.json:2: \"kind\" sets \"Kind\" again"},
    };
    for (const auto& [text, message] : cases) {
        // Parsing and reading sit in a lambda because ThrowsMessage makes the call itself and
        // inspects what is thrown.
        auto read = [&] { JsonReader(UnknownFields::Reject, "basket.json").Read<Basket>(Json::Parse(text)); };
        EXPECT_THAT(read, testing::ThrowsMessage<JsonError>(testing::HasSubstr(message)));
    }
}

}
}
