/*
 * Compares what the runtime's formatting, UTF-8, string and logging helpers produce with exact
 * expected text. The cases stand alone; in the logging one, a listener collects what Diagnostics
 * passes on while stderr is captured, and both are measured against the limits that Diagnostics
 * declares.
 */
#include <gtest/gtest.h>

#include "runtime/diagnostics.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "runtime/utf8.h"

namespace Pelagrin {

TEST(Format, WritesNumbersInTheRequestedStyle) {
    EXPECT_EQ(Format("{0:D2}:{1:00} {2:D2}", 5, 123, -7), "05:123 -07");
    EXPECT_EQ(Format("{0:N0} {1:N0} {2:n}", -1234567, 999, 1234.5), "-1,234,567 999 1,234.50");
    // 0.25 is exact in binary, so F1 meets a true tie and rounds it away from zero; to even would
    // give 0.2. -0.2 rounds to zero and loses its sign.
    EXPECT_EQ(Format("{0:F1} {1:0.##} {2:0.##} {3:F0} {4:P0}", 0.25, 1.5f, 2.0, -0.2, 0.5), "0.3 1.5 2 0 50%");
    EXPECT_EQ(Format("{0:X2} {1} {2:N0}", 10, 0.1f, INT64_MAX), "0A 0.1 9,223,372,036,854,775,807");
    // Widths count characters, not bytes: the two-byte "я" still gets two spaces, on the right
    // because the width is negative.
    EXPECT_EQ(Format("{1,3}|{0,-3}|{2:hh\\:mm}", "я", 1, TimeSpan(1, 2, 3)), "  1|я  |01:02");
}

TEST(Format, LeavesFaultyPlaceholdersAndNeverExpandsArguments) {
    // Doubled braces collapse to one, so the first group becomes "{", the argument "{0}" and "}".
    // The inserted "{0}" is not expanded again.
    EXPECT_EQ(Format("{{{0}}} {1} {x} {-1} { {0", "{0}"), "{{0}} {1} {x} {-1} { {0");
}

TEST(Utf8, CountsCharactersNotBytes) {
    EXPECT_EQ(Utf8::Length("aя語😀"), 4);
    EXPECT_EQ(Utf8::Substring("aя語😀", 1, 2), "я語");
    EXPECT_EQ(Utf8::Substring("aя", 5), "");
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("aя語😀")), "aя語😀");
    // Each undecodable byte gives its own U+FFFD: two for the overlong C0 80, two for E8 AA, a
    // three-byte sequence cut short.
    EXPECT_EQ(Utf8::Decode("\xC0\x80z\xE8\xAA"), U"\uFFFD\uFFFDz\uFFFD\uFFFD");
    // ÷ lies in the Latin-1 lowercase range, where a blanket offset of 0x20 would turn it into ×.
    EXPECT_EQ(Utf8::ToUpper("ёжик café łódź ÷語"), "ЁЖИК CAFÉ ŁÓDŹ ÷語");
    EXPECT_EQ(Utf8::ToLower("ЁЖИК CAFÉ"), "ёжик café");
}

TEST(Strings, SplitAndParseStrictly) {
    EXPECT_EQ(Join("|", Split(",a,,b", ',')), "|a||b");
    EXPECT_EQ(Join("|", Split(",a,,b", ',', SplitOptions::RemoveEmpty)), "a|b");
    EXPECT_EQ(ParseInt(" +12 "), 12);
    // The last text is one past INT32_MAX.
    for (const char* text : {"", "1x", "+-1", "1.5", "2147483648"})
        EXPECT_FALSE(ParseInt(text)) << text;
}

TEST(Strings, AnExcerptQuotesAShortPieceAndItsLength) {
    EXPECT_EQ(Excerpt(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(Excerpt(std::string(10'000'000, 'x')), std::string(200, 'x') + "… (10,000,000 characters)");
    EXPECT_EQ(Excerpt("яяя語", 2), "яя… (4 characters)");
}

TEST(Diagnostics, NoLoggedLineIsLongerThanItsLimitAndNoTextFillsTheLog) {
    std::vector<std::string> heard;
    const Diagnostics::Listener listener(
        [&](Diagnostics::Severity, std::string_view text) { heard.emplace_back(text); });
    std::string lines;
    for (int line = 0; line < 100'000; ++line)
        lines += Format("line {0}\n", line);

    testing::internal::CaptureStderr();
    Diagnostics::Warning("[Warn] [Probe] \"" + std::string(10'000'000, 'x') + "\" is no number\n");
    std::string letters;
    // 1500 two-byte letters make 3000 bytes, so the bound of 2000 below proves a cut, which could
    // fall inside a letter.
    for (int letter = 0; letter < 1500; ++letter)
        letters += "я";
    Diagnostics::Warning("[Warn] [Probe] " + letters + "\n");
    Diagnostics::Warning(lines);
    Diagnostics::Warning("[Warn] [Probe] {0} stands as it is\n");
    const std::string console = testing::internal::GetCapturedStderr();

    // Fatal, since the checks below index all four entries.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_TRUE(heard[0].starts_with("[Warn] [Probe] \"xxx")) << heard[0].substr(0, 100);
    EXPECT_TRUE(heard[0].ends_with("xxx\" is no number\n")) << heard[0].substr(heard[0].size() - 100);
    EXPECT_NE(heard[0].find("bytes left out"), std::string::npos);
    EXPECT_TRUE(heard[1].starts_with("[Warn] [Probe] я") && heard[1].ends_with("я\n"));
    EXPECT_EQ(Utf8::Decode(heard[1]).find(Utf8::Replacement), std::u32string::npos) << "no character is split";
    EXPECT_LT(heard[1].size(), 2000u);
    EXPECT_TRUE(heard[2].starts_with("line 0\nline 1\n") && heard[2].ends_with("line 99999\n"));
    EXPECT_NE(heard[2].find("lines left out"), std::string::npos);
    EXPECT_EQ(heard[3], "[Warn] [Probe] {0} stands as it is\n");
    for (const std::string& text : heard)
        EXPECT_LE(text.size(), Diagnostics::MostLoggedLength);
    EXPECT_LT(console.size(), 4 * Diagnostics::MostLoggedLength);
    for (const std::string& line : Split(console, '\n'))
        EXPECT_LE(line.size(), Diagnostics::MostLineLength + 20) << line.substr(0, 100);
}

}
