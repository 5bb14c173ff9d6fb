/*
 * Reads and writes TimeSpan and DateTime as text. Parsing runs a Scanner from left to right; it
 * notes a failure and carries on with values forced into range, so the parsers need to ask only at
 * the end whether the whole text was good. Formatting runs a pattern through Expand, which hands
 * each run of a letter to SpanField or DateField, and DateField passes the time of day on to
 * SpanField. The "o" form of a date is written directly, without Expand.
 */
#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "runtime/date_time.h"
#include "runtime/strings.h"

namespace Pelagrin {

namespace {

constexpr int FractionDigits = 7;
// Indexed by month less one; the day names below are indexed by DayOfWeek, so Sunday must stay
// first.
constexpr std::string_view MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

/// Reads numbers and separators, and remembers whether any was amiss.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(Trim(text)) {}

    // Text left over counts as failure, so a parser need not check for it.
    bool Succeeded() const { return !_failed && _offset == _text.size(); }

    // A mismatch is no failure and consumes nothing, which lets a caller try one optional
    // separator after another.
    bool Take(char expected) {
        if (_text[_offset] != expected)
            return false;
        ++_offset;
        return true;
    }

    void Expect(char expected) { _failed |= !Take(expected); }

    int Number(int min, int max) {
        _failed |= !AtDigit();
        int value = 0;
        // Reading stops as soon as the value passes max, so a long row of digits cannot overflow
        // an int. "75" with a max of 59 is marked as failed and returns 59, a value that callers
        // can still compute with.
        while (AtDigit() && value <= max)
            value = value * 10 + _text[_offset++] - '0';
        _failed |= value < min || value > max;
        return std::clamp(value, min, max);
    }

    /// What follows the hours: ":mm[:ss[.fffffff]]".
    TimeSpan RestOfTime() {
        Expect(':');
        const int minutes = Number(0, 59);
        const int seconds = Take(':') ? Number(0, 59) : 0;
        return TimeSpan(0, minutes, seconds) + (Take('.') ? Fraction() : TimeSpan());
    }

    TimeSpan Time() {
        // Read in a statement of its own, because the two sides of the + below have no fixed order
        // of evaluation.
        const int hours = Number(0, 23);
        return TimeSpan(hours, 0, 0) + RestOfTime();
    }

private:
    bool AtDigit() const { return _text[_offset] >= '0' && _text[_offset] <= '9'; }

    TimeSpan Fraction() {
        _failed |= !AtDigit();
        std::int64_t ticks = 0;
        // The unit starts at a tenth of a second, 1000000 ticks, and reaches zero after seven
        // digits; further digits are consumed but add nothing. ".25" gives 2000000 + 500000 ticks.
        for (std::int64_t unit = TimeSpan::TicksPerSecond / 10; AtDigit(); unit /= 10)
            ticks += unit * (_text[_offset++] - '0');
        return TimeSpan(ticks);
    }

    // A string and not a view: reading a std::string at its size yields a null character, so Take
    // and AtDigit need no check for the end.
    std::string _text;
    std::size_t _offset = 0;
    bool _failed = false;
};

std::string Padded(std::int64_t value, int digits) {
    // The width is a minimum: 7 in two digits is "07", but 123 stays "123".
    return fmt::format("{:0{}}", value, digits);
}

std::string Name(std::string_view name, int letters) {
    return std::string(letters == 3 ? name.substr(0, 3) : name);
}

std::string SpanField(TimeSpan span, char letter, int count) {
    switch (letter) {
    case 'd':
        return Padded(span.Days(), count);
    case 'h':
    case 'H':
        return Padded(span.Hours(), count);
    case 'm':
        return Padded(span.Minutes(), count);
    case 's':
        return Padded(span.Seconds(), count);
    case 'f':
    case 'F': {
        // The fraction is cut, not rounded: 500000 ticks are "0500000", so "ff" gives "05".
        // Negative spans must be made positive before they come here, as ToString does.
        std::string digits = Padded(span.Ticks() % TimeSpan::TicksPerSecond, FractionDigits).substr(0, count);
        // When all digits are zero the search finds nothing, npos + 1 wraps to 0, and the result
        // is empty.
        return letter == 'f' ? digits : digits.substr(0, digits.find_last_not_of('0') + 1);
    }
    default:
        // Letters without a meaning, and signs such as ':', stand for themselves.
        return std::string(count, letter);
    }
}

std::string ZoneSuffix(DateTime date) {
    if (date.Kind() != DateTimeKind::Local)
        return date.Kind() == DateTimeKind::Utc ? "Z" : "";
    const TimeSpan offset = Clock::UtcOffset(date.ToUniversalTime());
    // The sign is put in front by hand, since a custom pattern prints a span without its sign.
    return (offset < TimeSpan() ? "-" : "+") + offset.ToString("hh:mm");
}

std::string DateField(DateTime date, char letter, int count) {
    switch (letter) {
    case 'y':
        return Padded(count <= 2 ? date.Year() % 100 : date.Year(), count);
    case 'M':
        return count <= 2 ? Padded(date.Month(), count) : Name(MonthNames[date.Month() - 1], count);
    case 'd':
        return count <= 2 ? Padded(date.Day(), count) : Name(DayNames[static_cast<int>(date.DayOfWeek())], count);
    case 'h':
        // Hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
        return Padded((date.Hour() + 11) % 12 + 1, count);
    case 'K':
        return ZoneSuffix(date);
    default:
        return SpanField(date.TimeOfDay(), letter, count);
    }
}

/// Hands each run of one letter to `field`; quoted and escaped text is copied.
template <typename Value>
std::string Expand(std::string_view pattern, Value value, std::string (*field)(Value, char, int)) {
    std::string text;
    for (std::size_t start = 0, end = 0; start < pattern.size(); start = end) {
        const char letter = pattern[start];
        if (letter == '\\') {
            // A backslash at the very end adds nothing, as substr may start at the pattern's size.
            text += pattern.substr(start + 1, 1);
            end = start + 2;
        } else if (letter == '\'') {
            // Without a closing quote, end lands one past the size, so the rest of the pattern is
            // copied and the loop stops.
            end = std::min(pattern.find('\'', start + 1), pattern.size()) + 1;
            text += pattern.substr(start + 1, end - start - 2);
        } else {
            end = std::min(pattern.find_first_not_of(letter, start), pattern.size());
            std::string digits = field(value, letter, static_cast<int>(end - start));
            // Drops the point before an empty fraction: "ss.FFF" on a whole second gives "05", not
            // "05.".
            if (letter == 'F' && digits.empty() && text.ends_with('.'))
                text.pop_back();
            text += digits;
        }
    }
    return text;
}

std::string_view DatePattern(std::string_view format) {
    if (format.empty())
        return "MM/dd/yyyy HH:mm:ss";
    if (format == "o" || format == "O")
        return "yyyy-MM-ddTHH:mm:ss.fffffffK";
    // The Z is copied as a literal; the date is not converted to UTC.
    if (format == "u")
        return "yyyy-MM-dd HH:mm:ssZ";
    if (format == "s")
        return "yyyy-MM-ddTHH:mm:ss";
    return format;
}

}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
    constexpr int maxDays = MaxValue().Days();
    Scanner scanner(text);
    const bool isNegative = scanner.Take('-');
    // The first number may be days or hours, and what follows decides: "5" is five days, "1.02:03"
    // a day and 02:03, and "02:03" hours and minutes. "24:00" is refused, as hours end at 23.
    const int first = scanner.Number(0, maxDays);
    TimeSpan time;
    int days = first;
    if (scanner.Take('.')) {
        time = scanner.Time();
    } else if (!scanner.Succeeded() && first < 24) {
        time = TimeSpan(first, 0, 0) + scanner.RestOfTime();
        days = 0;
    }
    // Compared by subtraction, since adding first could overflow: with 10675199 days, at most
    // 02:48:05.4775807 still fits.
    if (!scanner.Succeeded() || time > MaxValue() - TimeSpan(days, 0, 0, 0))
        return std::nullopt;
    time += TimeSpan(days, 0, 0, 0);
    return isNegative ? -time : time;
}

TimeSpan TimeSpan::Parse(std::string_view text) {
    if (const auto span = TryParse(text))
        return *span;
    throw std::invalid_argument(fmt::format("\"{}\" is not a time span", Excerpt(text)));
}

std::string TimeSpan::ToString(std::string_view format) const {
    if (!format.empty() && format != "c")
        return Expand(format, Duration(), SpanField);
    // The sign is written here because the inner calls format the absolute length. Their patterns
    // are not "c", so the recursion goes one level deep.
    return fmt::format("{}{}{}", _ticks < 0 ? "-" : "", ToString(Days() != 0 ? "d.hh:mm:ss" : "hh:mm:ss"),
                       _ticks % TicksPerSecond != 0 ? ToString(".fffffff") : "");
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    Scanner scanner(text);
    const int year = scanner.Number(1, 9999);
    scanner.Expect('-');
    const int month = scanner.Number(1, 12);
    scanner.Expect('-');
    // The scanner has forced year, month and day into range, so neither call throws: "2023-02-30"
    // builds 28 February and is refused at the end.
    DateTime date(year, month, scanner.Number(1, DaysInMonth(year, month)));
    if (scanner.Take('T') || scanner.Take(' '))
        date += scanner.Time();

    // Z only stamps the kind. An offset is taken off to reach UTC, which ToLocalTime assumes of an
    // unspecified date: 12:00+02:00 is 10:00 UTC, then shown in the local zone.
    if (scanner.Take('Z'))
        date = date.WithKind(DateTimeKind::Utc);
    else if (scanner.Take('+'))
        date = (date - scanner.Time()).ToLocalTime();
    else if (scanner.Take('-'))
        date = (date + scanner.Time()).ToLocalTime();
    return scanner.Succeeded() ? std::optional(date) : std::nullopt;
}

DateTime DateTime::Parse(std::string_view text) {
    if (const auto date = TryParse(text))
        return *date;
    throw std::invalid_argument(fmt::format("\"{}\" is not a date", Excerpt(text)));
}

std::string DateTime::ToString(std::string_view format) const {
    // The round-trip form, in which every saved date is written, in one pass rather than a field at a time.
    if (format == "o" || format == "O") {
        const TimeSpan time = TimeOfDay();
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}", Year(), Month(), Day(), time.Hours(),
                           time.Minutes(), time.Seconds(), time.Ticks() % TimeSpan::TicksPerSecond, ZoneSuffix(*this));
    }
    return Expand(DatePattern(format), *this, DateField);
}

}
