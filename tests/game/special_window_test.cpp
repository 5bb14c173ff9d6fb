/*
 * Checks the time window in which a special story runs. WindowOf takes an entry's week, weekday,
 * start time and duration together with the current time and gives a start and an end; Contains
 * then tells whether a moment lies inside.
 */
#include "game/features/story/special/special_config_service.h"

#include <gtest/gtest.h>

namespace Pelagrin::Game::Features::Story {
namespace {

struct WindowCase {
    const char* Name;
    int Week;
    int Day;
    DateTime Now;
    DateTime Start;
};

// The three days in StartTime must not shift the result: the expected starts keep the day found
// from week and weekday and take only the 10 hours.
Core::Data::StorySpecialMapData Entry(int week, int day) {
    return {.ChapterId = "a",
            .SpecialChapterId = "b",
            .TicketsCount = 12,
            .Week = week,
            .Day = day,
            .StartTime = TimeSpan::FromHours(10) + TimeSpan::FromDays(3),
            .Duration = 48};
}

}

TEST(SpecialWindow, FallsOnTheWeekdaysOccurrenceOfNowsMonth) {
    // July 2026 has five Fridays: the 3rd, 10th, 17th, 24th and 31st, and four Mondays from the 6th.
    const WindowCase cases[] = {
        {"the second Friday", 2, 5, DateTime(2026, 7, 1), DateTime(2026, 7, 10, 10, 0, 0)},
        {"the fifth Friday", 5, 5, DateTime(2026, 7, 1), DateTime(2026, 7, 31, 10, 0, 0)},
        {"a fifth Monday the month lacks", 5, 1, DateTime(2026, 7, 1), DateTime(2026, 7, 1, 10, 0, 0)},
        {"week 0", 0, 5, DateTime(2026, 7, 20), DateTime(2026, 7, 1, 10, 0, 0)},
        {"a day out of the week counts as Monday", 1, 9, DateTime(2026, 7, 1), DateTime(2026, 7, 6, 10, 0, 0)},
        {"the next month's occurrence once the month turns", 2, 5, DateTime(2026, 8, 1),
         DateTime(2026, 8, 14, 10, 0, 0)},
    };
    // Week 0 and the fifth Monday that July lacks both fall back to the 1st of the month.
    for (const WindowCase& each : cases) {
        const SpecialWindow window = WindowOf(Entry(each.Week, each.Day), each.Now);
        EXPECT_EQ(window.Start, each.Start) << each.Name;
        EXPECT_EQ(window.End, each.Start.AddHours(48)) << each.Name;
    }
}

// 48 hours from 10 July at 10:00 end on 12 July at 10:00, and both ends are outside.
TEST(SpecialWindow, HoldsOnlyWhatLiesStrictlyBetweenItsEnds) {
    const SpecialWindow window = WindowOf(Entry(2, 5), DateTime(2026, 7, 1));
    EXPECT_FALSE(window.Contains(DateTime(2026, 7, 10, 10, 0, 0)));
    EXPECT_TRUE(window.Contains(DateTime(2026, 7, 10, 10, 0, 1)));
    EXPECT_TRUE(window.Contains(DateTime(2026, 7, 12, 9, 59, 59)));
    EXPECT_FALSE(window.Contains(DateTime(2026, 7, 12, 10, 0, 0)));
}

}
