#pragma once

#include <array>

#include "platform/system_language.h"
#include "runtime/format.h"
#include "runtime/math.h"

namespace Pelagrin::Game::Utilities {

/// Units, in the device's language.
struct StringUtilsTranslate {
    /// Bytes to terabytes.
    static std::array<std::string_view, 5> GetSizeTranslate(Platform::SystemLanguage language);
    /// Days, hours, minutes and seconds.
    static std::array<std::string_view, 4> GetTimeTranslate(Platform::SystemLanguage language, bool isFull);
};

/// Numbers, sizes, times, colours and coordinates as text.
class StringUtils {
public:
    enum class NumberSystem { Binary, Octal, Hexadecimal };

    static std::string GetCoordinatesXY(Vec2 point);
    static std::string GetCoordinatesXYZ(Vec3 point);

    /// Throws for a negative number.
    static std::string IntToRoman(int num);
    /// A negative value is written as its two's complement, except in base 10.
    static std::string IntToOtherSystem(int value, NumberSystem system);
    /// Throws when the text is no such number.
    static int OtherSystemToInt(std::string_view text, NumberSystem system);
    static int GetNumberSystemValue(NumberSystem system);

    static uint8_t ToByte(float channel);
    /// "FF7F00".
    static std::string RGBToHex(Color color);
    /// Reads three or six digits; anything else is black.
    static Color HexToRGB(std::string_view text);

    /// "1.5 KB".
    static std::string GetReadableSize(int64_t byteSize, Platform::SystemLanguage language);
    /// "1.23K", or without `useRValue` "1K".
    static std::string GetShortedFromDouble(double val, bool useRValue = true);
    /// "2:03:04:05", or with `cutDays` "2D 03:04:05". Days and hours are left out when there are none.
    static std::string GetTimeFormated(TimeSpan span, Platform::SystemLanguage language, bool cutDays = false,
                                       bool isFull = false);
    /// "1d 2h 3m 4s".
    static std::string GetTime(TimeSpan span, Platform::SystemLanguage language, bool isFull = false);

    template <class T>
    static std::string ToStringWithComma(const T& value) {
        return Grouped(FormatValue(value), ',');
    }
    template <class T>
    static std::string ToStringWithDot(const T& value) {
        return Grouped(FormatValue(value), '.');
    }

private:
    static std::string Grouped(std::string text, char separator);
};

}
