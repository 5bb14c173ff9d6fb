#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Pelagrin {

/// A length of time in ticks of 100 ns.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : _ticks(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

    static constexpr TimeSpan Zero() { return {}; }
    static constexpr TimeSpan MaxValue() { return TimeSpan(std::numeric_limits<std::int64_t>::max()); }
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    static constexpr TimeSpan FromMilliseconds(double value) { return Nearest(value * TicksPerMillisecond); }
    static constexpr TimeSpan FromSeconds(double value) { return Nearest(value * TicksPerSecond); }
    static constexpr TimeSpan FromMinutes(double value) { return Nearest(value * TicksPerMinute); }
    static constexpr TimeSpan FromHours(double value) { return Nearest(value * TicksPerHour); }
    static constexpr TimeSpan FromDays(double value) { return Nearest(value * TicksPerDay); }

    /// Reads "[-][d.]hh:mm[:ss[.fffffff]]", or a number of days.
    static std::optional<TimeSpan> TryParse(std::string_view text);
    /// Throws std::invalid_argument.
    static TimeSpan Parse(std::string_view text);

    constexpr std::int64_t Ticks() const { return _ticks; }
    constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }
    constexpr double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }
    constexpr TimeSpan Duration() const { return _ticks < 0 ? -*this : *this; }

    /// "c" is "[-][d.]hh:mm:ss[.fffffff]". Any other pattern is made of d, h, m, s, f and literal characters.
    std::string ToString(std::string_view format = "c") const;

    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(_ticks + other._ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(_ticks - other._ticks); }
    constexpr TimeSpan operator*(double factor) const { return Nearest(static_cast<double>(_ticks) * factor); }
    constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    static constexpr TimeSpan Nearest(double ticks) {
        constexpr double limit = 9.2e18;
        if (ticks > -limit && ticks < limit)
            return TimeSpan(static_cast<std::int64_t>(ticks < 0 ? ticks - 0.5 : ticks + 0.5));
        return ticks < 0 ? -MaxValue() : MaxValue();
    }

    std::int64_t _ticks = 0;
};

enum class DateTimeKind : std::uint8_t { Unspecified, Utc, Local };

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A date and time in ticks of 100 ns from the start of year 1. Comparison and subtraction ignore the kind, and
/// arithmetic stops at the ends of the range, years 1 and 9999.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : _ticks(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)), _kind(kind) {}
    /// Throws std::out_of_range for a date that the calendar lacks.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return {}; }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    static constexpr DateTime UnixEpoch() { return DateTime(621'355'968'000'000'000, DateTimeKind::Utc); }
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime Today() { return Now().Date(); }
    static int DaysInMonth(int year, int month);

    /// Reads "yyyy-MM-dd[(T| )HH:mm[:ss[.fffffff]]][Z|+hh:mm]". "Z" gives a UTC date, and an offset a local one.
    static std::optional<DateTime> TryParse(std::string_view text);
    /// Throws std::invalid_argument.
    static DateTime Parse(std::string_view text);

    /// The ticks with the kind in the top two bits. A local date is stored as UTC, so it survives a change of zone.
    std::int64_t ToBinary() const;
    static DateTime FromBinary(std::int64_t binary);
    std::int64_t ToUnixSeconds() const;
    std::int64_t ToUnixMilliseconds() const;
    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);

    constexpr std::int64_t Ticks() const { return _ticks; }
    constexpr DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    Pelagrin::DayOfWeek DayOfWeek() const;
    constexpr int Hour() const { return TimeOfDay().Hours(); }
    constexpr int Minute() const { return TimeOfDay().Minutes(); }
    constexpr int Second() const { return TimeOfDay().Seconds(); }
    constexpr int Millisecond() const { return TimeOfDay().Milliseconds(); }
    constexpr TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }
    DateTime Date() const { return *this - TimeOfDay(); }

    constexpr DateTime WithKind(DateTimeKind kind) const { return DateTime(_ticks, kind); }
    /// Each of these takes a date of unspecified kind to be of the other kind.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddMilliseconds(double value) const { return *this + TimeSpan::FromMilliseconds(value); }
    DateTime AddSeconds(double value) const { return *this + TimeSpan::FromSeconds(value); }
    DateTime AddMinutes(double value) const { return *this + TimeSpan::FromMinutes(value); }
    DateTime AddHours(double value) const { return *this + TimeSpan::FromHours(value); }
    DateTime AddDays(double value) const { return *this + TimeSpan::FromDays(value); }
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(12 * years); }

    /// "o" round-trips, "u" is "yyyy-MM-dd HH:mm:ssZ", "s" is sortable and the default is "MM/dd/yyyy HH:mm:ss". Any
    /// other pattern is made of y, M, d, H, h, m, s, f, F, K and literal characters.
    std::string ToString(std::string_view format = {}) const;

    DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks()); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
    constexpr bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    constexpr std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

/// The time that passes from `from` to `to`, reckoned on UTC whatever their kinds (an unspecified one is local): a
/// change of summer time between them makes it neither longer nor shorter. A length of time (a heart's refill, a bought
/// period, an offer's end, a cooldown) is this; the zone's wall clock only shows a moment and places it in a day.
TimeSpan TimeBetween(DateTime from, DateTime to);

/// What a countdown shows of a period from `start` to `end` at `now`, on UTC: never below zero, and never more than
/// the whole period, whatever the clock has been set to.
TimeSpan TimeLeft(DateTime start, DateTime end, DateTime now);
/// The same, with whether the period has ended, and then, below zero, how long ago. Give `now` in UTC: a local time in
/// the hour that a change back from summer time repeats stands for two moments.
std::pair<bool, TimeSpan> CountdownAt(DateTime start, DateTime end, DateTime now);

/// The one source of the date: the system's, or a virtual one that moves only when told to, so that runs replay.
class Clock {
public:
    static void UseReal();
    /// A start of unspecified kind is UTC. The virtual zone is a fixed offset, whatever the machine's zone is; without
    /// one, it is the machine's zone (TZ) with its changes of offset, as on the real clock.
    static void UseVirtual(DateTime start, std::optional<TimeSpan> utcOffset = TimeSpan());
    static bool IsVirtual();
    /// Moves the virtual clock, or shifts the real one.
    static void Advance(TimeSpan span);

    static DateTime UtcNow();
    /// How far local time is ahead of UTC at that moment.
    static TimeSpan UtcOffset(DateTime utc);
};

}
