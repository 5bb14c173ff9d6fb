/*
 * Checks the JSON reader and writer from outside, by parsing short texts and comparing the dumped
 * text, the values read or the position that a JsonError carries. Parse takes two optional modes,
 * one for numbers beyond a double and one for repeated names, and both the strict and the lenient
 * side of each are run. The tests share no state, so their order doesn't matter.
 */
#include "runtime/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Pelagrin {

TEST(Json, KeepsOrderExactIntegersAndText) {
    // The first integer is 2^53 + 1, which a double would round to 9007199254740992, and the
    // second is the lowest 64-bit integer. 2.0 has to keep its fraction, so that it doesn't come
    // back as an integer.
    const std::string text = R"({"z":9007199254740993,"a":[-9223372036854775808,0.1,2.0,true,null],"t":"я\"\n\u0001"})";
    EXPECT_EQ(Json::Parse(text).Dump(), text);
    EXPECT_EQ(Json::Parse(Json::Parse(text).Dump(true)).Dump(), text);
    // Widened to a double, 0.1f is 0.10000000149..., so a float has to be written with the
    // shortest digits that suit a float.
    EXPECT_EQ(Json(0.1f).Dump(), "0.1");
    // A surrogate pair joins into one character, while a high half on its own becomes the
    // replacement character.
    EXPECT_EQ(Json::Parse(R"("\ud83d\ude00 \ud83d")").AsString(), "😀 \uFFFD");
}

TEST(Json, AllowsCommentsAndTrailingCommasAndRemembersLines) {
    const Json json = Json::Parse("// about\n{ /* one\ntwo */ \"a\": 1,\n \"list\": [1, 2,], \"a\": 3, }");
    EXPECT_EQ(json.Dump(), R"({"a":3,"list":[1,2]})");
    EXPECT_EQ(json.At("list").Line(), 4);
}

// Content is read refusing a name given twice, where the later one would silently replace the earlier; what peers
// send is read as they read it, the last one's value in the first one's place. A table of strings is hashed, a record
// searched: both ways.
TEST(Json, ANameGivenTwiceIsRefusedWhereAskedAndElseTheLastOneKept) {
    std::string table = "{";
    for (int key = 0; key < 40; ++key)
        table += "\"k" + std::to_string(key) + "\": " + std::to_string(key) + ",\n";
    const std::tuple<std::string, int, std::string> cases[] = {
        {"{\"a\": 1,\n\"b\": 2,\n\"a\": 3}", 3, R"({"a":3,"b":2})"},
        {"[{\"v\": []},\n{\"v\": [1], \"w\": {\"x\": 1,\n\n \"x\": 2}}]", 4, R"([{"v":[]},{"v":[1],"w":{"x":2}}])"},
        {table + "\"k1\": 7}", 41, ""},
        {"{\"a\": 1, \"A\": 2}", 0, R"({"a":1,"A":2})"},
    };
    for (const auto& [text, line, kept] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        if (line == 0) {
            EXPECT_EQ(Json::Parse(text, Json::HugeNumbers::Refuse, Json::RepeatedNames::Refuse).Dump(), kept);
            continue;
        }
        try {
            Json::Parse(text, Json::HugeNumbers::Refuse, Json::RepeatedNames::Refuse);
            ADD_FAILURE() << "Accepted";
        } catch (const JsonError& error) {
            EXPECT_EQ(error.Line(), line) << error.what();
            EXPECT_THAT(error.what(), testing::HasSubstr("is given twice"));
        }
        const Json read = Json::Parse(text);
        if (!kept.empty())
            EXPECT_EQ(read.Dump(), kept);
        else
            EXPECT_EQ(read.Members()[1], Json::Member("k1", 7)) << "in the first one's place";
    }
}

TEST(Json, FaultsAreErrorsWithAPosition) {
    // Columns count characters, not bytes: the two-byte letter takes one column, which puts the
    // stray 1 at column 7. Text that ends too early is reported just past its end.
    const std::tuple<std::string, int, int> cases[] = {
        {"", 1, 1},        {"{\n  \"я\" 1}", 2, 7},
        {"[1 2]", 1, 4},   {"[,]", 1, 2},
        {"01", 1, 2},      {"1e999", 1, 6},
        {"\"\\x\"", 1, 3}, {"{} x", 1, 4},
        {"/* open", 1, 8}, {std::string(100'000, '['), 1, Json::MaxDepth + 1},
    };
    for (const auto& [text, line, column] : cases) {
        try {
            Json::Parse(text);
            ADD_FAILURE() << "Accepted " << text;
        } catch (const JsonError& error) {
            EXPECT_EQ(std::pair(error.Line(), error.Column()), std::pair(line, column)) << error.what();
        }
    }
}

// Where damage is mended, as in saves, a number beyond what a double holds reads as the nearest double.
TEST(Json, CanReadANumberBeyondADoubleAsTheNearestOne) {
    constexpr double largest = std::numeric_limits<double>::max();
    // The lengths matter as much as the values: 321 digits, ten million digits and exponents that
    // overflow a 64-bit integer must neither wrap nor fail.
    const std::pair<std::string, double> cases[] = {
        {"1e309", largest},
        {"-1e309", -largest},
        {"179769313486231590000" + std::string(300, '0'), largest},
        {std::string(10'000'000, '9'), largest},
        {"0.000" + std::string(400, '0') + "1e5", 0},
        {"1e-400", 0},
        {"-1e-99999999999999999999", 0},
        {"1e99999999999999999999", largest},
        {"1e300", 1e300},
    };
    for (const auto& [text, nearest] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(Json::Parse("[" + text + "]", Json::HugeNumbers::Nearest).Items()[0].AsDouble(), nearest);
        if (std::abs(nearest) == largest)
            EXPECT_THROW(Json::Parse(text), JsonError) << "refused everywhere else";
    }
}

TEST(Json, EveryTruncationIsAnError) {
    const std::string text = R"({"a":[1.5e+3,"\u00e9\\",{"b":false}],/*c*/"d":null})";
    // Stops short of the full length, since the whole text is valid.
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_THROW(Json::Parse(text.substr(0, length)), JsonError) << length;
}

TEST(Json, RefusesTheWrongKindAndLossyNumbers) {
    EXPECT_THROW(Json("1").AsInt64(), JsonError);
    EXPECT_THROW(Json(1.5).AsInt64(), JsonError);
    EXPECT_THROW(Json(1e30).AsInt64(), JsonError);
    // 2^40 fits 64 bits but not an int.
    EXPECT_THROW(Json(std::int64_t{1} << 40).AsInt(), JsonError);
    EXPECT_EQ(Json(3.0).AsInt(), 3);
}

TEST(Json, CanBeAssignedItsOwnChild) {
    Json json = Json::Parse(R"({"child":{"b":1,"a":2}})");
    // The source lives inside the target, so an assignment that freed the old value first would
    // read a destroyed child. The comparison below also shows that equality ignores member order
    // and takes 2 and 2.0 as equal.
    json = std::move(*json.Find("child"));
    EXPECT_EQ(json, Json::Object({{"a", 2.0}, {"b", 1}}));
}

}
