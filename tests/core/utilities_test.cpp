/*
 * Tables of good and bad input pin down three kinds of text parsing, for versions, token payloads
 * and hex colours, each with its own answer to bad input: false, an exception or a clear colour.
 */
#include <gtest/gtest.h>

#include "core/extensions/value_extensions.h"
#include "core/utilities/jwt_decode_utility.h"
#include "core/utilities/version_comparer_utility.h"

namespace Pelagrin::Core::Utilities {

TEST(Versions, CompareByTheirFirstThreeNumbers) {
    using enum VersionEquality;
    // Parts compare as numbers from the left, so 10 beats 9. A part that is missing or not a
    // number decides nothing, which makes "1.2" equal to "1.2.3".
    const std::tuple<const char*, const char*, VersionEquality> cases[] = {
        {"1.2.3", "1.2.3", Equal},       {"1.10.0", "1.9.9", Greater}, {"1.2.4", "1.2.3", Greater},
        {"1.2.3", "1.2.4", Smaller},     {"2.0.0", "1.9.9", Greater},  {"1.9.9", "2.0.0", Smaller},
        {"1.2.x", "1.2.3", Equal},       {"1.2", "1.3", Smaller},      {"1.2", "1.2.3", Equal},
        {"1.2.3.5", "1.2.3.4", Smaller}, {"", "1.0.0", Equal},
    };
    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ(VersionComparerUtility::Compare(a, b), expected) << a << " against " << b;
}

TEST(Versions, AreThreeNumbersAsTheGameWritesItsOwn) {
    for (const char* version : {"1.0.0", "1.10.0", "0.0.0", "123456789.0.1"})
        EXPECT_TRUE(VersionComparerUtility::IsVersion(version)) << version;
    // A part may have nine digits but not ten, and nothing may surround the numbers, not even a
    // final newline.
    for (const char* text : {"", "1", "1.2", "1.2.3.4.5", "1.2.", ".1.2", "1..2", "1.2.x", "-1.0.0", "+1.0.0", " 1.0.0",
                             "1.0.0 ", "1.0.0\n", "1.2.3-beta", "1234567890.0.0", "\xF0\x9F\x8D\x89"})
        EXPECT_FALSE(VersionComparerUtility::IsVersion(text)) << text;
}

TEST(Tokens, GiveTheirClaimsOrFail) {
    const auto claims = JwtDecodeUtility::DecodeToken("head.eyJzdWIiOiI0MiIsImV4cCI6NTAwMDAwMDAwMH0.signature");
    EXPECT_EQ(claims.Subject, "42");
    // Five billion does not fit in 32 bits, so the expiry has to be kept in a wider number.
    EXPECT_EQ(claims.Expiration, 5'000'000'000);
    EXPECT_EQ(JwtDecodeUtility::Base64DecodeToString("Pz8_Pj4-"), "??\?>>>");
    // "e30AA" has five characters, a length Base64 cannot have.
    for (const char* token : {"no payload", "a.e30AA.c", "a.e3 0.c", "a..c"})
        EXPECT_ANY_THROW(JwtDecodeUtility::DecodeToken(token)) << token;
}

TEST(HexColours, NeedSixDigitsAndAreOpaque) {
    EXPECT_EQ(Extensions::ConvertHexToRgb("#FFFFFF"), Color::White);
    // No hash is needed, and digits after the sixth do not affect the colour. "#FFFFF" below has
    // six characters but only five digits.
    EXPECT_EQ(Extensions::ConvertHexToRgb("00000080"), Color::Black);
    for (const char* text : {"", "FFF", "#FFFFF"})
        EXPECT_EQ(Extensions::ConvertHexToRgb(text), Color::Clear) << text;
}

}
