#include "runtime/type_registry.h"

#include <gmock/gmock.h>

namespace Pelagrin {
namespace {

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
    FIELDS_AFTER(Base, Kind, Counts, Entries, Named("basket_size", Size));
};

TEST(Serialization, KeepsOrderDefaultsAndAbsentText) {
    auto basket = FromJsonText<Basket>(R"({"extra": 1, "kind": "Pear", "id": 9007199254740993,
        "Counts": {"Pear": 2, "5": 1}, "Entries": [{"Note": ""}, {}, null]})");
    EXPECT_EQ(ToJsonText(basket), R"({"_id":9007199254740993,"Kind":6,"Counts":{"Pear":2,"Apple":1},)"
                                  R"("Entries":[{"Note":""},{"Note":null},null],"basket_size":3})");
}

TEST(Serialization, TakesAnEmptyContainerOfEitherKind) {
    // A save that passed through the server module's tables can come back with [] for {} and {} for [].
    auto basket = FromJsonText<Basket>(R"({"Counts": [], "Entries": {}})");
    EXPECT_TRUE(basket.Counts.empty());
    EXPECT_TRUE(basket.Entries.empty());
    EXPECT_ANY_THROW(FromJsonText<Basket>(R"({"Entries": {"a": {}}})"));
}

TEST(Serialization, ErrorsNameTheFileAndThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\n\"Entries\": [{\"Nope\": 1}]}", "basket.json:2 at Entries: unknown field \"Nope\""},
        {R"({"Kind": "Plum"})", "at Kind: unknown name \"Plum\""},
        {R"({"basket_size": 99999999999})", "out of range"},
        {R"({"Entries": [{"$type": "Nobody"}]})", "unknown type \"Nobody\""},
        {"[]", "expected an object"},
    };
    for (const auto& [text, message] : cases) {
        auto read = [&] { JsonReader(UnknownFields::Reject, "basket.json").Read<Basket>(Json::Parse(text)); };
        EXPECT_THAT(read, testing::ThrowsMessage<JsonError>(testing::HasSubstr(message)));
    }
}

}
}
