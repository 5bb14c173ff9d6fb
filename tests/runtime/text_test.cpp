#include <gtest/gtest.h>

#include "runtime/format.h"
#include "runtime/strings.h"
#include "runtime/utf8.h"

namespace Pelagrin {

TEST(Format, WritesNumbersInTheRequestedStyle) {
    EXPECT_EQ(Format("{0:D2}:{1:00} {2:D2}", 5, 123, -7), "05:123 -07");
    EXPECT_EQ(Format("{0:N0} {1:N0} {2:n}", -1234567, 999, 1234.5), "-1,234,567 999 1,234.50");
    EXPECT_EQ(Format("{0:F1} {1:0.##} {2:0.##} {3:F0} {4:P0}", 0.25, 1.5f, 2.0, -0.2, 0.5), "0.3 1.5 2 0 50%");
    EXPECT_EQ(Format("{0:X2} {1} {2:N0}", 10, 0.1f, INT64_MAX), "0A 0.1 9,223,372,036,854,775,807");
    EXPECT_EQ(Format("{1,3}|{0,-3}|{2:hh\\:mm}", "я", 1, TimeSpan(1, 2, 3)), "  1|я  |01:02");
}

TEST(Format, LeavesFaultyPlaceholdersAndNeverExpandsArguments) {
    EXPECT_EQ(Format("{{{0}}} {1} {x} {-1} { {0", "{0}"), "{{0}} {1} {x} {-1} { {0");
}

TEST(Utf8, CountsCharactersNotBytes) {
    EXPECT_EQ(Utf8::Length("aя語😀"), 4);
    EXPECT_EQ(Utf8::Substring("aя語😀", 1, 2), "я語");
    EXPECT_EQ(Utf8::Substring("aя", 5), "");
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("aя語😀")), "aя語😀");
    EXPECT_EQ(Utf8::Decode("\xC0\x80z\xE8\xAA"), U"\uFFFD\uFFFDz\uFFFD\uFFFD");
    EXPECT_EQ(Utf8::ToUpper("ёжик café łódź ÷語"), "ЁЖИК CAFÉ ŁÓDŹ ÷語");
    EXPECT_EQ(Utf8::ToLower("ЁЖИК CAFÉ"), "ёжик café");
}

TEST(Strings, SplitAndParseStrictly) {
    EXPECT_EQ(Join("|", Split(",a,,b", ',')), "|a||b");
    EXPECT_EQ(Join("|", Split(",a,,b", ',', SplitOptions::RemoveEmpty)), "a|b");
    EXPECT_EQ(ParseInt(" +12 "), 12);
    for (const char* text : {"", "1x", "+-1", "1.5", "2147483648"})
        EXPECT_FALSE(ParseInt(text)) << text;
}

}
