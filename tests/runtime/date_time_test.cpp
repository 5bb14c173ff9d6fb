/*
 * Checks dates, lengths of time and the clock that can be swapped for a virtual one, including
 * text and binary forms, the limits of the ranges and a change of summer time. The clock and the
 * TZ variable are shared by the whole process, so the tests that change them put them back.
 * Expected values are written out as literals or worked out from the virtual start.
 */
#include "runtime/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Pelagrin {

class Dates : public testing::Test {
    // Half an hour before midnight UTC on a leap day, three hours behind the local zone: there it
    // is already 2:30 on 1 March, which is what Today has to follow.
    void SetUp() override { Clock::UseVirtual(DateTime(2024, 2, 29, 23, 30, 0), TimeSpan(3, 0, 0)); }
    void TearDown() override { Clock::UseReal(); }
};

TEST_F(Dates, FollowTheCalendar) {
    const DateTime now = DateTime::UtcNow();
    // Ticks are 100 nanoseconds long and count from 1 January of the year 1.
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630'822'816'000'000'000);
    EXPECT_EQ(now.DayOfWeek(), DayOfWeek::Thursday);
    // 2025 has no 29 February, so the day is drawn back to the 28th.
    EXPECT_EQ(now.AddYears(1).Date(), DateTime(2025, 2, 28));
    EXPECT_EQ(now.ToUnixSeconds(), 1'709'249'400);
    EXPECT_EQ(DateTime::Today(), DateTime(2024, 3, 1));
    // A sum past the end of the range stops at the largest date and does not overflow.
    EXPECT_EQ(now + TimeSpan::MaxValue(), DateTime::MaxValue());
    Clock::Advance(TimeSpan::FromMinutes(31));
    EXPECT_EQ(DateTime::UtcNow().ToString("u"), "2024-03-01 00:01:00Z");
    // The value in now was read before the clock moved on, so it is still 23:30. FFF writes
    // nothing for a fraction of zero, and the point before it goes too.
    EXPECT_EQ(now.ToString("ddd, dd MMM yyyy HH:mm:ss.FFF 'GMT'"), "Thu, 29 Feb 2024 23:30:00 GMT");
}

TEST_F(Dates, KeepTheirKindThroughTextAndBinary) {
    // The endings stand for the kinds: Z for UTC, an offset for local, which is +03:00 on this
    // clock, and none for unspecified.
    for (const char* text : {"2024-02-29T23:30:00.1234567Z", "2024-02-29T23:30:00.0000000+03:00",
                             "0001-01-01T00:00:00.0000000", "9999-12-31T23:59:59.9999999"})
        EXPECT_EQ(DateTime::FromBinary(DateTime::Parse(text).ToBinary()).ToString("o"), text);
    // 18:30 at five hours behind UTC is 23:30 UTC, the virtual now.
    EXPECT_EQ(DateTime::Parse("2024-02-29T18:30-05:00").ToUniversalTime(), DateTime::UtcNow());
    for (const char* text : {"", "2023-02-29", "2024-13-01", "2024-01-01T24:00", "2024-01-01x", "99999999999-1-1"})
        EXPECT_FALSE(DateTime::TryParse(text)) << text;
}

// The virtual clock in the machine's zone changes its offset as the real one does: Berlin goes to summer time on
// Sunday 28 March 2027 at 2:00, and local times map to moments on the side of the change they lie on.
TEST(VirtualClock, InTheMachinesZoneFollowsItsChangesOfOffset) {
    const char* before = std::getenv("TZ");
    // Copied at once, because setenv may make the pointer from getenv invalid.
    const std::optional<std::string> zone = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    // The C library takes up the new TZ value here; the same is needed after it is put back.
    tzset();
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real ? "real" : "virtual");
        if (real)
            Clock::UseReal();
        else
            Clock::UseVirtual(DateTime(2027, 3, 27, 11, 0, 0), std::nullopt);
        // The change falls at 1:00 UTC, so the second before it still has one hour and the next
        // has two.
        EXPECT_EQ(Clock::UtcOffset(DateTime(2027, 3, 28, 0, 59, 59, DateTimeKind::Utc)), TimeSpan::FromHours(1));
        EXPECT_EQ(Clock::UtcOffset(DateTime(2027, 3, 28, 1, 0, 0, DateTimeKind::Utc)), TimeSpan::FromHours(2));
        EXPECT_EQ(DateTime(2027, 3, 27, 13, 57, 1, DateTimeKind::Local).ToUniversalTime(),
                  DateTime(2027, 3, 27, 12, 57, 1, DateTimeKind::Utc));
        EXPECT_EQ(DateTime(2027, 3, 28, 13, 57, 1, DateTimeKind::Local).ToUniversalTime(),
                  DateTime(2027, 3, 28, 11, 57, 1, DateTimeKind::Utc));
        // A length of time runs on UTC, whatever the kinds: from 1:30 to 4:00 on the wall is an hour and a half.
        const DateTime winter(2027, 3, 28, 1, 30, 0, DateTimeKind::Local);
        const DateTime summer(2027, 3, 28, 4, 0, 0, DateTimeKind::Local);
        // In UTC the two are 0:30 and 2:00, although the wall clock shows two and a half hours
        // between them.
        EXPECT_EQ(TimeBetween(winter, summer), TimeSpan(1, 30, 0));
        EXPECT_EQ(TimeBetween(winter.ToUniversalTime(), summer), TimeSpan(1, 30, 0));
        // An unspecified time is taken as local, so the result is the same with the sign turned.
        EXPECT_EQ(TimeBetween(summer, winter.WithKind(DateTimeKind::Unspecified)), -TimeSpan(1, 30, 0));
        EXPECT_EQ(TimeLeft(winter, summer, DateTime(2027, 3, 28, 3, 0, 0, DateTimeKind::Local)), TimeSpan(1, 0, 0));
    }
    // Without the second argument the virtual clock has an offset of zero and ignores TZ, where
    // nullopt above asked for the machine's zone.
    Clock::UseVirtual(DateTime(2027, 3, 27, 11, 0, 0));
    EXPECT_EQ(Clock::UtcOffset(DateTime(2027, 3, 28, 12, 0, 0, DateTimeKind::Utc)), TimeSpan()) << "A fixed zone.";
    Clock::UseReal();
    if (zone)
        setenv("TZ", zone->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// A phone's clock is the player's to set: before its start a period shows no more than its length, after its end
// nothing.
TEST(TimeSpan, ACountdownIsNeverLongerThanItsPeriod) {
    const DateTime start(2026, 12, 1, 10);
    const DateTime end(2026, 12, 3, 10);
    // The third and fourth cases lie before the start, where plain subtraction from the end would
    // give a year and more; they are held at the two days of the period.
    const std::pair<DateTime, TimeSpan> cases[] = {
        {DateTime(2026, 12, 2, 10), TimeSpan::FromDays(1)},
        {start, TimeSpan::FromDays(2)},
        {DateTime(2025, 12, 2, 10), TimeSpan::FromDays(2)},
        {DateTime(1970, 1, 1), TimeSpan::FromDays(2)},
        {end, TimeSpan::Zero()},
        {DateTime(2027, 1, 1), TimeSpan::Zero()},
    };
    for (const auto& [now, left] : cases)
        EXPECT_EQ(TimeLeft(start, end, now), left) << now.ToString("o");
    EXPECT_EQ(TimeLeft(end, start, start), TimeSpan::Zero()) << "a period that ends before it starts has no length";
}

TEST(TimeSpan, ReadsWhatItWrites) {
    // The last text is the largest length that 64-bit ticks can hold; the same days with 23 hours,
    // below, go past it and are refused.
    for (const char* text : {"00:00:00", "-1.02:03:04.5000000", "23:59:59", "10675199.02:48:05.4775807"})
        EXPECT_EQ(TimeSpan::Parse(text).ToString(), text);
    // A number alone means days, not hours or seconds.
    EXPECT_EQ(TimeSpan::Parse("2"), TimeSpan::FromDays(2));
    for (const char* text : {"", "24:00:00", "1:60", "10675199.23:00:00"})
        EXPECT_FALSE(TimeSpan::TryParse(text)) << text;
}

}
