#pragma once

#include "core/data/remote/event_calendar_config.h"

namespace Pelagrin::Core::Services {

/// Which live event of a kind runs now, under which id, since when and until when. Every answer is worked out from
/// the device's wall clock at the call; nothing is cached.
class IEventCalendarService : public virtual Object {
public:
    virtual const Data::EventCalendarConfigContainer& Config() const = 0;
    /// The first event between two fixed dates of that kind that runs now (both ends excluded).
    virtual Data::EventResponse CheckAvailableEvent(Data::EventId eventType) = 0;
    virtual Data::EventResponse CheckAvailableSoloEvent(Data::EventId eventType) = 0;
    virtual Data::EventResponse CheckAvailableCompetitionEvent(Data::EventId eventType) = 0;
    /// The occurrences of the weekly competition slots of that kind that start after `after` and no later than
    /// `until`, by their start, each as the calendar reports it while it runs. None while a kind is forced.
    virtual std::vector<Data::EventResponse> UpcomingCompetitionEvents(Data::EventId eventType, DateTime after,
                                                                       DateTime until) = 0;
};

/// The date reckoning of the calendar. Weeks run Monday to Sunday, and week 1 is the one that holds 1 January.
struct EventCalendarExtensions {
    static int GetWeekNumber(DateTime date);
    /// The day of the month of the `currentWeek`-th `currentDay` (Sunday 0 ... Saturday 6, anything else is Monday)
    /// in the month of `date`; 1 when the month has no such day.
    static int GetFirstDayOfWeek(DateTime date, int currentWeek, int currentDay);
    /// The days of the month of `thisMonth` that fall on `dayOfWeek`, numbered from 1 in date order.
    static std::vector<std::pair<int, int>> DaysInMonth(DateTime thisMonth, DayOfWeek dayOfWeek);
    static DayOfWeek GetDayOfWeek(int day);
    static bool IsWeekEven(int weekNumber) { return weekNumber % 2 == 0; }
};

struct EventCalendarUtilities {
    /// The start of a weekly slot held on `dayNumber` (1 Monday ... 7 Sunday) of week `weekNumber` of the year of
    /// `currentData`. A slot that makes no date logs it and starts now.
    static DateTime CurrentSoloEvent(DateTime currentData, int weekNumber, int dayNumber, TimeSpan starTime);
    /// Whether a weekly solo slot runs at the last second of the year before `currentDate`, and that second.
    static std::pair<bool, DateTime> CheckPrevEvent(DateTime currentDate,
                                                    const Data::EventCalendarConfigContainer& calendar);
    /// The Monday of week `weekNum` of `year`, at midnight; week 0 is the week before week 1.
    static DateTime FirstDateOfWeek(int year, int weekNum);
    /// Whether the day lies in the next month, and its day of the month.
    static std::pair<bool, int> GetDayNumberOfWeek(DateTime date, int dayNumber);
    /// Whether the month lies in the next year, and the month.
    static std::pair<bool, int> GetNextMonth(bool isNextMonth, int currentMonth);
};

}
