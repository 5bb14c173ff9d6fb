/*
 * Pins down the exact text and values that the data, string and timing helpers give back, edge
 * cases included. The preferences test works on an in-memory store, and the gate test drives a
 * gate whose open state lives in the test's own variable.
 */
#include <gmock/gmock.h>

#include "game/data/data_utility.h"
#include "game/utilities/string_utils.h"
#include "game/utilities/time_gate.h"

namespace Pelagrin::Game::Utilities {

using Platform::SystemLanguage;

TEST(DataUtility, StoresJsonTextAndNeverWritesOnARead) {
    using Data::DataUtility;
    Preferences::OpenInMemory();
    // The fallback is returned but not stored, so the key still does not exist afterwards.
    EXPECT_TRUE(DataUtility::Get("flag", true));
    EXPECT_FALSE(DataUtility::Exist("flag"));
    DataUtility::Save(false, "flag");
    EXPECT_FALSE(DataUtility::Get("flag", true));
    // The key holds a JSON boolean, and reading it as a number throws instead of converting.
    EXPECT_THROW(DataUtility::Get<int>("flag"), JsonError);
    DataUtility::Save("stage_3", "text");
    EXPECT_EQ(Preferences::GetString("text"), "\"stage_3\"");
    Preferences::Close();
}

TEST(StringUtils, ShortensLargeNumbersToThreeDigits) {
    // Digits are cut, not rounded: 999.995 / 1000 is 0.999995 and gives 0.99K, not 1.00K. Infinity
    // has a text of its own.
    const std::pair<double, const char*> cases[] = {{999, "999"},       {999.995, "0.99K"},  {1000, "1.00K"},
                                                    {1150, "1.15K"},    {12345, "12.3K"},    {123456, "123K"},
                                                    {2.5e54, "2.50#K"}, {HUGE_VAL, "MaxNum"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(StringUtils::GetShortedFromDouble(value), text);
}

TEST(StringUtils, WritesNumbersSizesAndTimes) {
    constexpr auto hexadecimal = StringUtils::NumberSystem::Hexadecimal;
    EXPECT_EQ(StringUtils::IntToRoman(1994), "MCMXCIV");
    // Negative numbers are written as 32-bit two's complement, so -2 is 2^32 - 2.
    EXPECT_EQ(StringUtils::IntToOtherSystem(-2, hexadecimal), "fffffffe");
    EXPECT_EQ(StringUtils::OtherSystemToInt("fffffffe", hexadecimal), -2);
    // 0.5 * 255 = 127.5 is cut to 127, which is 7F.
    EXPECT_EQ(StringUtils::RGBToHex({1, 0.5f, 0}), "FF7F00");
    EXPECT_EQ(StringUtils::ToStringWithComma(1234567), "1,234,567");
    EXPECT_EQ(StringUtils::ToStringWithDot(-123456), "-123.456");
    EXPECT_EQ(StringUtils::GetReadableSize(1536, SystemLanguage::French), "1.5 Ko");
    EXPECT_EQ(StringUtils::GetTimeFormated({2, 3, 4, 5}, SystemLanguage::English, true), "2D 03:04:05");
    // The zero hours are left out while the zero seconds stay.
    EXPECT_EQ(StringUtils::GetTime({1, 0, 3, 0}, SystemLanguage::Russian), "1д 3м 0с");
}

TEST(TimeGate, IsOpenExactlyWhileTimeRemains) {
    bool isOpen = false;
    std::string calls;
    TimeGate gate([&] { return isOpen; }, [&] { isOpen = true, calls += "open "; },
                  [&] { isOpen = false, calls += "close "; });
    gate.Tick(0);
    gate.AddTime(1);
    // Leaves the 1 s alone, as it is already more than 0.5. After 0.6 s there is 0.4 left, so the
    // gate stays open; the next tick overshoots, closes it and leaves 0. A further tick must not
    // close it again.
    gate.SetAtLeast(0.5f);
    gate.Tick(0.6f);
    EXPECT_EQ(calls, "open ");
    gate.Tick(0.6f);
    gate.Tick(0.6f);
    EXPECT_EQ(calls, "open close ");
    EXPECT_EQ(gate.RemainingTime(), 0);
}

}
