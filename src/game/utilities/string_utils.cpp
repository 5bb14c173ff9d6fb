/*
 * Stateless helpers turn values into text and, for number bases and hex colours, back again. Sizes
 * and times take their units by language from tables whose order matters, because the formatters
 * index them by magnitude or pair them with days, hours, minutes and seconds. Bad input throws in
 * the Roman and base conversions, while an unreadable colour turns black.
 */
#include "game/utilities/string_utils.h"

#include <charconv>

#include "runtime/strings.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Utilities {

using Platform::SystemLanguage;

namespace {

using TimeUnits = std::array<std::string_view, 4>;

constexpr TimeUnits Initials{"D", "H", "M", "S"};

/// The suffix of 1000 to this power; nothing when they have run out.
std::optional<std::string> ThousandsSuffix(size_t power) {
    constexpr std::array suffixes{"", "K", "M", "B", "T", "q", "Q", "s", "S", "O", "N", "d", "U", "D", "!", "@", "#"};
    // Past the last of the 17 suffixes the list starts over behind a "#", so power 18 gives "#K".
    // From power 34 on there is none.
    if (power >= 2 * suffixes.size())
        return std::nullopt;
    return std::string(power >= suffixes.size() ? "#" : "") + suffixes[power % suffixes.size()];
}

}

std::array<std::string_view, 5> StringUtilsTranslate::GetSizeTranslate(SystemLanguage language) {
    using enum SystemLanguage;
    if (language == Belarusian || language == Russian || language == Ukrainian)
        return {"Б", "КБ", "МБ", "ГБ", "ТВ"};
    if (language == French)
        return {"B", "Ko", "Mo", "Go", "To"};
    return {"B", "KB", "MB", "GB", "TB"};
}

// Full words bring their own leading space, so callers put the amount straight before the unit: "2
// days" or "2D". Chinese, Japanese, Korean and the default case ignore isFull.
TimeUnits StringUtilsTranslate::GetTimeTranslate(SystemLanguage language, bool isFull) {
    using enum SystemLanguage;
    const auto choose = [isFull](TimeUnits full, TimeUnits brief) { return isFull ? full : brief; };
    switch (language) {
    case Chinese:
    case ChineseSimplified:
    case ChineseTraditional:
        return {"天", "小时", "分钟", "秒"};
    case English:
        return choose({" days", " hours", " minutes", " seconds"}, Initials);
    case French:
        return choose({" jours", " heures", " minutes", " secondes"}, {"J", "H", "M", "S"});
    case German:
        return choose({" Tage", " Stunden", " Minuten", " Secunden"}, {"T", "S", "M", "S"});
    case Italian:
        return choose({" giorni", " hore", " minuti", " secondi"}, {"GG", "H", "M", "S"});
    case Japanese:
        return {"日", "時間", "分", "秒"};
    case Korean:
        return {"일", "시간", "분", "초"};
    case Portuguese:
        return choose({" dias", " horas", " minutos", " segundos"}, Initials);
    case Russian:
        return choose({" дней", " часов", " минут", " секунд"}, {"Д", "Ч", "М", "С"});
    case Spanish:
        return choose({" días", " horas", " minutos", " segundos"}, Initials);
    default:
        return Initials;
    }
}

std::string StringUtils::GetCoordinatesXY(Vec2 point) {
    return Format("x:{0} y:{1}", point.x, point.y);
}

std::string StringUtils::GetCoordinatesXYZ(Vec3 point) {
    return Format("x:{0} y:{1} z:{2}", point.x, point.y, point.z);
}

std::string StringUtils::IntToRoman(int num) {
    constexpr std::pair<const char*, int> numerals[] = {{"M", 1000}, {"CM", 900}, {"D", 500}, {"CD", 400}, {"C", 100},
                                                        {"XC", 90},  {"L", 50},   {"XL", 40}, {"X", 10},   {"IX", 9},
                                                        {"V", 5},    {"IV", 4},   {"I", 1}};
    if (num < 0)
        throw std::out_of_range("There is no negative Roman numeral");
    std::string text;
    // The subtractive pairs sit in the table in falling order, so taking the largest value that
    // fits is enough: 1994 becomes M, CM, XC, IV. Zero gives an empty text, and 4000 gives MMMM.
    for (const auto& [symbol, value] : numerals) {
        for (; num >= value; num -= value)
            text += symbol;
    }
    return text;
}

std::string StringUtils::IntToOtherSystem(int value, NumberSystem system) {
    const int base = GetNumberSystemValue(system);
    if (base == 10)
        return std::to_string(value);
    // 32 characters hold the longest case, base 2. The unsigned cast writes -1 in base 16 as
    // "ffffffff".
    char digits[32];
    return {digits, std::to_chars(digits, std::end(digits), static_cast<uint32_t>(value), base).ptr};
}

int StringUtils::OtherSystemToInt(std::string_view text, NumberSystem system) {
    const int base = GetNumberSystemValue(system);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    // Reading into 64 bits lets "ffffffff" in base 16 pass as an unsigned value and come back as
    // -1, which undoes IntToOtherSystem. Negative values pass only in base 10. The end check
    // refuses leftover characters, such as the x of a "0x" prefix.
    const bool fits = base == 10 ? std::in_range<int>(value) : std::in_range<uint32_t>(value);
    if (result.ec != std::errc() || result.ptr != end || !fits)
        throw std::invalid_argument(Format("\"{0}\" is no 32-bit number in base {1}", text, base));
    return static_cast<int>(value);
}

int StringUtils::GetNumberSystemValue(NumberSystem system) {
    switch (system) {
    case NumberSystem::Binary:
        return 2;
    case NumberSystem::Octal:
        return 8;
    case NumberSystem::Hexadecimal:
        return 16;
    }
    return 10;
}

uint8_t StringUtils::ToByte(float channel) {
    // Rounds down, so 0.5 gives 127 and 255 needs a full channel.
    return static_cast<uint8_t>(FloorToInt(Clamp01(channel) * 255));
}

std::string StringUtils::RGBToHex(Color color) {
    return Format("{0:X2}{1:X2}{2:X2}", ToByte(color.R), ToByte(color.G), ToByte(color.B));
}

Color StringUtils::HexToRGB(std::string_view text) {
    const std::string digits = ReplaceAll(text, "#", "");
    return digits.size() == 3 || digits.size() == 6 ? Color::TryFromHex(digits).value_or(Color::Black) : Color::Black;
}

std::string StringUtils::GetReadableSize(int64_t byteSize, SystemLanguage language) {
    const auto units = StringUtilsTranslate::GetSizeTranslate(language);
    auto size = static_cast<double>(byteSize);
    size_t unit = 0;
    // Stops at the last unit, so 2048 terabytes stay "2048 TB". A negative size never enters the
    // loop and stays in bytes.
    for (; size >= 1024 && unit + 1 < units.size(); ++unit)
        size /= 1024;
    return Format("{0:0.##} {1}", size, units[unit]);
}

std::string StringUtils::GetShortedFromDouble(double val, bool useRValue) {
    size_t power = 0;
    double divisor = 1;
    // The loop also ends when the suffixes run out, at 1000 to the power 34, and that is what
    // yields "MaxNum". A negative value never enters it, so -1500 stays "-1500".
    for (; val + 0.01 >= divisor * 1000 && ThousandsSuffix(power); ++power)
        divisor *= 1000;
    const std::optional<std::string> suffix = ThousandsSuffix(power);
    if (!suffix)
        return "MaxNum";

    // The value is cut, not rounded: 1999 has a whole part of 1. With decimals, 1234567 becomes
    // "1.23M", 12345 "12.3K" and 123456 "123K".
    const int whole = RoundToInt(std::trunc(val / divisor));
    if (!useRValue || power == 0 || whole >= 100)
        return Format("{0}{1}", whole, *suffix);
    // Three digits in all. Scaling before dividing keeps 1150 from coming out as 1.14K.
    const int scale = whole >= 10 ? 10 : 100;
    const int decimals = FloorToInt(val * scale / divisor) % scale;
    return Format(whole >= 10 ? "{0}.{1}{2}" : "{0}.{1:D2}{2}", whole, decimals, *suffix);
}

std::string StringUtils::GetTimeFormated(TimeSpan span, SystemLanguage language, bool cutDays, bool isFull) {
    std::string text;
    if (span.Days() != 0 && cutDays)
        text += Format("{0}{1} ", span.Days(), StringUtilsTranslate::GetTimeTranslate(language, isFull)[0]);
    else if (span.Days() != 0)
        text += Format("{0}:", span.Days());
    if (span.Hours() != 0)
        text += Format("{0:D2}:", span.Hours());
    return text + Format("{0:D2}:{1:D2}", span.Minutes(), span.Seconds());
}

std::string StringUtils::GetTime(TimeSpan span, SystemLanguage language, bool isFull) {
    const TimeUnits units = StringUtilsTranslate::GetTimeTranslate(language, isFull);
    const std::array amounts{span.Days(), span.Hours(), span.Minutes(), span.Seconds()};
    std::vector<std::string> words;
    for (size_t index = 0; index < units.size(); ++index) {
        // Seconds are kept even at zero, so an empty span still reads "0s" in English, and an hour
        // and five seconds reads "1h 5s".
        if (amounts[index] != 0 || index + 1 == units.size())
            words.push_back(Format("{0}{1}", amounts[index], Utf8::ToLower(units[index])));
    }
    return Join(" ", words);
}

std::string StringUtils::Grouped(std::string text, char separator) {
    const size_t signLength = text.starts_with('-') ? 1 : 0;
    const size_t length = text.size();
    // Positions count from the end of the original text, and each insertion lands left of the
    // earlier ones, so they stay right: "-1234567" gets separators at 5 and then 2, and becomes
    // "-1,234,567". Counting the sign keeps "-123" from becoming "-,123".
    for (size_t offset = 3; offset <= 12 && offset + signLength < length; offset += 3)
        text.insert(length - offset, 1, separator);
    return text;
}

}
