/*
 * Turns the calendar's week and day numbers into dates and back. Both directions rest on one
 * offset, the days from the Monday on or before 1 January, so the week counted for a date agrees
 * with the Monday found for that week. A slot's start is built from that Monday by carrying the
 * day into the next month and the month into the next year. Nothing here keeps state.
 */
#include "core/services/event_calendar_service.h"

#include "core/logging/log.h"
#include "core/network/network_time.h"

namespace Pelagrin::Core::Services {

namespace {

/// Days from the Monday on or before 1 January to 1 January.
int DaysFromMonday(int year) {
    // `DayOfWeek` counts from Sunday as 0, so adding 6 modulo 7 makes Monday 0 and Sunday 6.
    return (static_cast<int>(DateTime(year, 1, 1).DayOfWeek()) + 6) % 7;
}

}

int EventCalendarExtensions::GetWeekNumber(DateTime date) {
    // In 2023, 1 January is a Sunday and the offset is 6: that day gives 1 + 6 / 7 = 1, and 2
    // January gives 1 + 7 / 7 = 2.
    return 1 + (date.DayOfYear() - 1 + DaysFromMonday(date.Year())) / 7;
}

int EventCalendarExtensions::GetFirstDayOfWeek(DateTime date, int currentWeek, int currentDay) {
    for (const auto& [ordinal, day] : DaysInMonth(date, GetDayOfWeek(currentDay)))
        if (ordinal == currentWeek)
            return day;
    return 1;
}

std::vector<std::pair<int, int>> EventCalendarExtensions::DaysInMonth(DateTime thisMonth, DayOfWeek dayOfWeek) {
    std::vector<std::pair<int, int>> days;
    const int length = DateTime::DaysInMonth(thisMonth.Year(), thisMonth.Month());
    for (int day = 1; day <= length; ++day)
        if (DateTime(thisMonth.Year(), thisMonth.Month(), day).DayOfWeek() == dayOfWeek)
            days.emplace_back(static_cast<int>(days.size()) + 1, day);
    return days;
}

DayOfWeek EventCalendarExtensions::GetDayOfWeek(int day) {
    return day >= 0 && day <= 6 ? static_cast<DayOfWeek>(day) : DayOfWeek::Monday;
}

DateTime EventCalendarUtilities::FirstDateOfWeek(int year, int weekNum) {
    return DateTime(year, 1, 1).AddDays(-DaysFromMonday(year) + 7.0 * (weekNum - 1));
}

std::pair<bool, int> EventCalendarUtilities::GetDayNumberOfWeek(DateTime date, int dayNumber) {
    if (dayNumber == 1)
        return {false, date.Day()};
    // From Monday 30 January, day 4 gives 33, which is past 31, so the result is day 2 of the next
    // month.
    const int day = date.Day() + dayNumber - 1;
    const int length = DateTime::DaysInMonth(date.Year(), date.Month());
    return day > length ? std::pair{true, day - length} : std::pair{false, day};
}

std::pair<bool, int> EventCalendarUtilities::GetNextMonth(bool isNextMonth, int currentMonth) {
    if (!isNextMonth)
        return {false, currentMonth};
    return currentMonth == 12 ? std::pair{true, 1} : std::pair{false, currentMonth + 1};
}

DateTime EventCalendarUtilities::CurrentSoloEvent(DateTime currentData, int weekNumber, int dayNumber,
                                                  TimeSpan starTime) {
    // This Monday may lie in the year before, so the year below comes from it and not from
    // `currentData`. Week 1 of 2023 starts on 26 December 2022, and its day 7 carries over to 1
    // January 2023.
    const DateTime monday = FirstDateOfWeek(currentData.Year(), weekNumber);
    const auto [isNextMonth, day] = GetDayNumberOfWeek(monday, dayNumber);
    const auto [isNextYear, month] = GetNextMonth(isNextMonth, monday.Month());
    try {
        return DateTime(monday.Year() + (isNextYear ? 1 : 0), month, day, starTime.Hours(), starTime.Minutes(),
                        starTime.Seconds());
    } catch (const std::out_of_range& error) {
        Log::Event::Error("Not valid date: {0}", error.what());
        return Network::NetworkTime::GetLocalTime();
    }
}

std::pair<bool, DateTime> EventCalendarUtilities::CheckPrevEvent(DateTime currentDate,
                                                                 const Data::EventCalendarConfigContainer& calendar) {
    const DateTime yearEnd(currentDate.Year() - 1, 12, 31, 23, 59, 59);
    const int week = EventCalendarExtensions::GetWeekNumber(yearEnd);
    for (const auto& slot : calendar.EventSoloList) {
        // Takes the year's last week if its parity is the slot's, or else the week before. With 53
        // as the last week, a slot with `Week` 1 gets 53 and one with `Week` 0 gets 52.
        const int number = week % 2 == slot.Week ? week : week - 1;
        const DateTime start = CurrentSoloEvent(yearEnd, number, slot.Day, slot.StartTime);
        // The start belongs to the slot and the end does not.
        if (start <= yearEnd && yearEnd < start.AddHours(static_cast<double>(slot.Duration)))
            return {true, yearEnd};
    }
    return {false, yearEnd};
}

}
