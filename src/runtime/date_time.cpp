/*
 * Converts dates between ticks, calendar fields, Unix counts and a binary form, moves them between
 * UTC and local time, and supplies the current moment. Calendar work goes through std::chrono days
 * counted from 1970, while DateTime counts from year 1, so the two are joined by a fixed day
 * offset. Now takes UtcNow and adds the zone's offset, and both depend on the one clock state in
 * this file. UseReal and UseVirtual replace that state and then reset GameClock; Advance calls
 * GameClock before it changes the state.
 */
#include "runtime/date_time.h"

#include "runtime/game_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace Pelagrin {

namespace {

namespace chrono = std::chrono;

constexpr std::int64_t EpochTicks = DateTime::UnixEpoch().Ticks();
constexpr int EpochDays = EpochTicks / TimeSpan::TicksPerDay;

// The kind takes the top two bits and the ticks the lower 62. MaxTicks is about 3.16e18 and 2^62
// about 4.61e18, so a date never reaches the kind's bits.
constexpr int KindShift = 62;
constexpr std::uint64_t TicksMask = (std::uint64_t{1} << KindShift) - 1;

struct ClockState {
    bool IsVirtual = false;
    /// The time since year 1 on the virtual clock, or how far the real one has been shifted.
    TimeSpan Advanced;
    /// None: the machine's zone.
    std::optional<TimeSpan> VirtualUtcOffset;
} clockState;

// Ticks are never negative, so the division drops the time of day and rounds down. Tick 0 becomes
// day -719162 from 1970, which is 1 January of year 1.
chrono::year_month_day CalendarDate(DateTime date) {
    return chrono::sys_days(chrono::days(date.Ticks() / TimeSpan::TicksPerDay - EpochDays));
}

DateTime FromUnixUnits(std::int64_t count, std::int64_t ticksPerUnit) {
    // Clamping before the multiplication keeps it from overflowing; AddTicks then stops the sum at
    // the range's ends. For seconds the limit is 315537897599, so any greater count gives the last
    // moment of year 9999.
    const std::int64_t limit = DateTime::MaxTicks / ticksPerUnit;
    return DateTime::UnixEpoch().AddTicks(std::clamp(count, -limit, limit) * ticksPerUnit);
}

}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : _kind(kind) {
    const auto within = [](int value, int min, int max) { return value >= min && value <= max; };
    // The month is tested before DaysInMonth is called, which would throw for a bad one.
    if (!within(year, 1, 9999) || !within(month, 1, 12) || !within(day, 1, DaysInMonth(year, month)) ||
        !within(hour, 0, 23) || !within(minute, 0, 59) || !within(second, 0, 59))
        throw std::out_of_range("There is no such date");
    const chrono::sys_days days = chrono::year(year) / month / day;
    _ticks = TimeSpan(static_cast<int>(days.time_since_epoch().count()) + EpochDays, hour, minute, second).Ticks();
}

DateTime DateTime::UtcNow() {
    return Clock::UtcNow();
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12)
        throw std::out_of_range("There is no such month");
    return static_cast<unsigned>((chrono::year(year) / month / chrono::last).day());
}

std::int64_t DateTime::ToBinary() const {
    const std::int64_t ticks = _kind == DateTimeKind::Local ? ToUniversalTime()._ticks : _ticks;
    // Utc is 1 and sets bit 62; Local is 2 and sets the sign bit, so local dates come out
    // negative.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(_kind) << KindShift) | ticks;
}

DateTime DateTime::FromBinary(std::int64_t binary) {
    const auto ticks = static_cast<std::int64_t>(binary & TicksMask);
    // A negative number is a local date stored as UTC. For the rest the shift leaves 0 or 1,
    // Unspecified or Utc.
    if (binary < 0)
        return DateTime(ticks, DateTimeKind::Utc).ToLocalTime();
    return DateTime(ticks, static_cast<DateTimeKind>(binary >> KindShift));
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    const std::int64_t ticks = _kind == DateTimeKind::Local ? ToUniversalTime()._ticks : _ticks;
    // Division truncates towards zero, so half a millisecond before 1970 gives 0, not -1.
    return (ticks - EpochTicks) / TimeSpan::TicksPerMillisecond;
}

std::int64_t DateTime::ToUnixSeconds() const {
    return ToUnixMilliseconds() / 1000;
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    return FromUnixUnits(seconds, TimeSpan::TicksPerSecond);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    return FromUnixUnits(milliseconds, TimeSpan::TicksPerMillisecond);
}

int DateTime::Year() const {
    return static_cast<int>(CalendarDate(*this).year());
}

int DateTime::Month() const {
    return static_cast<unsigned>(CalendarDate(*this).month());
}

int DateTime::Day() const {
    return static_cast<unsigned>(CalendarDate(*this).day());
}

int DateTime::DayOfYear() const {
    return (*this - DateTime(Year(), 1, 1)).Days() + 1;
}

DayOfWeek DateTime::DayOfWeek() const {
    // The calendar starts on a Monday.
    return static_cast<Pelagrin::DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc)
        return *this;
    // The offset is known by UTC moment, so a first guess finds the right side of a change to or from summer time.
    const DateTime guess = *this - Clock::UtcOffset(*this);
    // Take a zone that goes from +1 to +2 at 01:00 UTC. For local 01:30 the first lookup reads
    // 01:30 as UTC and finds +2, so the guess is 23:30 the day before; there the offset is +1, and
    // the answer is 00:30 UTC.
    return (*this - Clock::UtcOffset(guess)).WithKind(DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    return _kind == DateTimeKind::Local ? *this : (*this + Clock::UtcOffset(*this)).WithKind(DateTimeKind::Local);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Both terms lie within MaxTicks of zero, so the sum fits in 64 bits, and the constructor cuts
    // it to the range.
    return DateTime(_ticks + std::clamp(ticks, -MaxTicks, MaxTicks), _kind);
}

DateTime DateTime::AddMonths(int months) const {
    // Months are counted from year 0, so 12 is January of year 1. 31 January 2024 plus one month
    // is 24289: year 2024, remainder 1, February, and the day drops to 29.
    const auto total = std::clamp<std::int64_t>(std::int64_t{months} + Year() * 12 + Month() - 1, 12, 9999 * 12 + 11);
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    return DateTime(year, month, std::min(Day(), DaysInMonth(year, month))).WithKind(_kind) + TimeOfDay();
}

void Clock::UseReal() {
    clockState = {};
    GameClock::Reset();
}

void Clock::UseVirtual(DateTime start, std::optional<TimeSpan> utcOffset) {
    // Converted before the state is replaced, so a local start is read in the zone that was in
    // force until now.
    const DateTime utc = start.Kind() == DateTimeKind::Local ? start.ToUniversalTime() : start;
    clockState = {.IsVirtual = true, .Advanced = TimeSpan(utc.Ticks()), .VirtualUtcOffset = utcOffset};
    GameClock::Reset();
}

bool Clock::IsVirtual() {
    return clockState.IsVirtual;
}

void Clock::Advance(TimeSpan span) {
    // Called while UtcNow still answers the old time.
    GameClock::BeforeMove();
    clockState.Advanced += span;
}

DateTime Clock::UtcNow() {
    if (clockState.IsVirtual)
        return DateTime(clockState.Advanced.Ticks(), DateTimeKind::Utc);
    const chrono::nanoseconds sinceEpoch = chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpoch().AddTicks(sinceEpoch.count() / 100) + clockState.Advanced;
}

TimeSpan Clock::UtcOffset(DateTime utc) {
    if (clockState.IsVirtual && clockState.VirtualUtcOffset)
        return *clockState.VirtualUtcOffset;
    // Stamping the date as UTC is essential: ToUniversalTime passes local dates here, and
    // ToUnixSeconds would convert those through ToUniversalTime again, without end.
    const std::time_t moment = utc.WithKind(DateTimeKind::Utc).ToUnixSeconds();
    std::tm local{};
    localtime_r(&moment, &local);
    return TimeSpan(local.tm_gmtoff * TimeSpan::TicksPerSecond);
}

TimeSpan TimeBetween(DateTime from, DateTime to) {
    // Subtraction ignores the kind, so both sides must be UTC first. Local 01:30 at +1 to 03:30 at
    // +2 is one hour, not two.
    return to.ToUniversalTime() - from.ToUniversalTime();
}

TimeSpan TimeLeft(DateTime start, DateTime end, DateTime now) {
    // The inner max keeps the upper bound from falling below zero when the end precedes the start,
    // which std::clamp does not allow. Five minutes before a ten-minute period, the 15 minutes
    // left show as 10.
    return std::clamp(TimeBetween(now, end), TimeSpan::Zero(), std::max(TimeBetween(start, end), TimeSpan::Zero()));
}

std::pair<bool, TimeSpan> CountdownAt(DateTime start, DateTime end, DateTime now) {
    const TimeSpan left = TimeBetween(now, end);
    const bool isOver = left <= TimeSpan::Zero();
    // At the exact end this is true with zero; three minutes later it is true with minus three
    // minutes.
    return {isOver, isOver ? left : TimeLeft(start, end, now)};
}

}
