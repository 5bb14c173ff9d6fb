/*
 * Checks which event the calendar reports for a given moment, first with hand-made slots and then
 * with the shipped configuration. A test fills `_documents->Calendar`, moves the virtual clock
 * with SetNow and asks the service, whose answer carries an id, a start and an end. The date
 * helpers are tested on their own, because the parity of a week and the ids rest on their
 * numbering. The long tests walk the clock hour by hour, collect what they meet, and compare it
 * with the neighbouring occurrences and with the list of upcoming ones.
 */
#include "game/features/events/event_calendar_service.h"
#include "progress_fixture.h"
#include "runtime/format.h"

#include <array>
#include <map>

namespace Pelagrin::Game::Features::Events {

using namespace Core::Data;
using Core::Services::EventCalendarExtensions;
using Core::Services::EventCalendarUtilities;

namespace {

// `week` is a parity, not a week number: 1 runs in odd weeks and 0 in even ones. `day` counts from
// Monday as 1, and `hours` may carry the slot into the following days or the next week. So (1, 3,
// 9:00, 48) runs from Wednesday 9:00 to Friday 9:00 of every odd week.
RecurringEventData Slot(EventId type, std::string stem, int week, int day, TimeSpan start, int64_t hours) {
    return {
        .EventType = type, .EventId = std::move(stem), .Week = week, .Day = day, .StartTime = start, .Duration = hours};
}

class EventCalendarTest : public ProgressSystem::ProgressFixture {
protected:
    EventCalendarTest() {
        Start();
        _events = _container->CreateChild();
        EventCalendarInstaller::Install(*_events);
        _events->Initialize();
    }

    static void SetNow(DateTime now) { Clock::UseVirtual(now); }
    // Tests replace the calendar document after Initialize and between look-ups, and expect the
    // next answer to follow it, so the service must not hold on to slots it read earlier.
    Ref<EventCalendarService> Calendar() const { return _events->Resolve<EventCalendarService>(); }

    Ref<Container> _events;
};

TEST(EventCalendarDates, NumbersWeeksFromTheWeekOfTheFirstOfJanuary) {
    // 1 January 2026 is a Thursday, so week 1 runs from Monday 29 December to Sunday 4 January,
    // and week 2 begins on the 5th.
    EXPECT_EQ(EventCalendarExtensions::GetWeekNumber(DateTime(2026, 1, 1)), 1);
    EXPECT_EQ(EventCalendarExtensions::GetWeekNumber(DateTime(2026, 1, 4)), 1);
    EXPECT_EQ(EventCalendarExtensions::GetWeekNumber(DateTime(2026, 1, 5)), 2);
    EXPECT_EQ(EventCalendarExtensions::GetWeekNumber(DateTime(2026, 1, 14, 10)), 3);
    // The same week has two numbers: 31 December 2025 counts as week 53 of the old year, while 1
    // January, a day later, is in week 1 of the new one.
    EXPECT_EQ(EventCalendarExtensions::GetWeekNumber(DateTime(2025, 12, 31)), 53);
    // 2040 is a leap year that begins on a Sunday.
    EXPECT_EQ(EventCalendarExtensions::GetWeekNumber(DateTime(2040, 12, 31)), 54);
    EXPECT_EQ(EventCalendarUtilities::FirstDateOfWeek(2026, 1), DateTime(2025, 12, 29));
    EXPECT_EQ(EventCalendarUtilities::FirstDateOfWeek(2026, 3), DateTime(2026, 1, 12));
    // Week 0 is accepted and means the week before week 1, which lets a caller step back one week
    // from the start of a year.
    EXPECT_EQ(EventCalendarUtilities::FirstDateOfWeek(2026, 0), DateTime(2025, 12, 22));
}

TEST(EventCalendarDates, FindsTheNthWeekdayOfAMonth) {
    // The arguments after the date are which occurrence and which weekday, and the answer is a day
    // of the month. The Saturdays of May 2026 are 2, 9, 16, 23 and 30, so the second is 9 and the
    // fifth 30.
    EXPECT_EQ(EventCalendarExtensions::GetFirstDayOfWeek(DateTime(2026, 5, 20), 2, 6), 9);
    EXPECT_EQ(EventCalendarExtensions::GetFirstDayOfWeek(DateTime(2026, 5, 20), 5, 6), 30);
    // The Mondays of February 2026 are 2, 9, 16 and 23. There is no fifth, and the answer is 1.
    EXPECT_EQ(EventCalendarExtensions::GetFirstDayOfWeek(DateTime(2026, 2, 1), 5, 1), 1);
    EXPECT_EQ(EventCalendarExtensions::GetFirstDayOfWeek(DateTime(2026, 5, 20), 1, 9), 4); // out of range: Monday
}

TEST_F(EventCalendarTest, FindsTheRunningOccurrenceOfAWeeklySlot) {
    _documents->Calendar.EventCompetitionData = {Slot(EventId::GoldenCup, "cup", 1, 3, TimeSpan(9, 0, 0), 48)};
    struct Case {
        DateTime Now;
        bool Available;
    };
    // The start belongs to the occurrence and the end does not: 9:00 on the 14th is in, 9:00 on
    // the 16th is out. The 21st lies in week 4, which has the wrong parity, and the 28th in week
    // 5, which is odd again.
    for (const auto& [now, available] :
         {Case{DateTime(2026, 1, 14, 10), true}, Case{DateTime(2026, 1, 14, 9), true},
          Case{DateTime(2026, 1, 16, 9), false}, Case{DateTime(2026, 1, 14, 8, 59, 59), false},
          Case{DateTime(2026, 1, 21, 10), false}, Case{DateTime(2026, 1, 28, 10), true}}) {
        SetNow(now);
        const EventResponse response = Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup);
        EXPECT_EQ(response.Available, available) << now.ToString("o");
        EXPECT_FALSE(Calendar()->CheckAvailableCompetitionEvent(EventId::DiamondCup).Available);
    }
    SetNow(DateTime(2026, 1, 15, 23));
    const EventResponse response = Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup);
    // The id is built from the start, not from the present day: it is Thursday the 15th, but the
    // id says d3. It has to stay the same for the whole occurrence.
    EXPECT_EQ(response.EventID, "cup_y2026_m1_w3_d3");
    EXPECT_EQ(response.EventType, EventId::GoldenCup);
    EXPECT_EQ(response.StartDate, DateTime(2026, 1, 14, 9));
    EXPECT_EQ(response.EndDate, DateTime(2026, 1, 16, 9));
}

TEST_F(EventCalendarTest, TakesASlotOfTheOtherParityFromThePreviousWeek) {
    _documents->Calendar.EventSoloList = {Slot(EventId::RubberDuck, "duck", 1, 3, TimeSpan(9, 0, 0), 48),
                                          Slot(EventId::RubberDuck, "late", 0, 7, TimeSpan(20, 0, 0), 24)};
    // Monday 12 January is in week 3, an odd one, and "duck" starts only on Wednesday. "late"
    // began on Sunday the 11th at 20:00 in week 2 and lasts 24 hours, so a look-up confined to the
    // current week would miss it.
    SetNow(DateTime(2026, 1, 12, 10));
    const EventResponse response = Calendar()->CheckAvailableSoloEvent(EventId::RubberDuck);
    EXPECT_EQ(response.EventID, "late_y2026_m1_w2_d7");
    EXPECT_EQ(response.StartDate, DateTime(2026, 1, 11, 20));
    EXPECT_EQ(_events->Resolve<ISoloBasicEventDebugService>()->GetSoloEventId(), "late_y2026_m1_w2_d7");

    // This is the exact end of "late", which no longer counts. The debug service's id must be
    // emptied by the failed look-up, not left at the last event found.
    SetNow(DateTime(2026, 1, 12, 20));
    EXPECT_FALSE(Calendar()->CheckAvailableSoloEvent(EventId::RubberDuck).Available);
    EXPECT_EQ(_events->Resolve<ISoloBasicEventDebugService>()->GetSoloEventId(), "");
}

TEST_F(EventCalendarTest, KeepsTheDecemberIdOfAnOccurrenceThatCrossesTheYear) {
    const auto slot = Slot(EventId::RubberDuck, "stem", 1, 3, TimeSpan(0, 0, 0), 72);
    _documents->Calendar.EventCompetitionData = {Slot(EventId::GoldenCup, "stem", 1, 3, TimeSpan(0, 0, 0), 72)};
    // The slot began on Wednesday 31 December and lasts 72 hours, so it still runs on 2 January.
    // Year and month come from the start; the week is 1 by the new year's count.
    SetNow(DateTime(2026, 1, 2, 12));
    EXPECT_EQ(Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup).EventID, "stem_y2025_m12_w1_d3");

    _documents->Calendar.EventSoloList = {slot};
    EXPECT_EQ(Calendar()->CheckAvailableSoloEvent(EventId::RubberDuck).EventID, "stem_y2025_m12_w53_d3");
    // With a slot in the solo list as well, the competition is expected under the old year's week
    // 53, like the solo event. Both numbers are odd, so the slot's parity fits either way.
    EXPECT_EQ(Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup).EventID, "stem_y2025_m12_w53_d3");
}

TEST_F(EventCalendarTest, AnswersTheFirstRunningSlotAndLogsAnImpossibleDate) {
    // Both slots run at 10:00. "second" started an hour earlier, but the order in the list
    // decides.
    _documents->Calendar.EventCompetitionData = {Slot(EventId::GoldenCup, "first", 1, 3, TimeSpan(9, 0, 0), 48),
                                                 Slot(EventId::GoldenCup, "second", 1, 3, TimeSpan(8, 0, 0), 48)};
    SetNow(DateTime(2026, 1, 14, 10));
    EXPECT_EQ(Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup).EventID, "first_y2026_m1_w3_d3");

    // Week 5 of 2026 begins on Monday 26 January; day 40 lies past February.
    _documents->Calendar.EventCompetitionData = {Slot(EventId::DiamondCup, "broken", 1, 40, TimeSpan(9, 0, 0), 1)};
    SetNow(DateTime(2026, 1, 28, 10));
    // A day that the month doesn't have must not throw: the look-up still answers that the event
    // is available, and the logged error is what tells of the bad slot.
    EXPECT_TRUE(Calendar()->CheckAvailableCompetitionEvent(EventId::DiamondCup).Available);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("Not valid date")));
}

TEST_F(EventCalendarTest, ExcludesBothEndsOfAFixedDateEvent) {
    _documents->Calendar.EventList = {{.EventType = EventId::ChainOffer,
                                       .EventId = "chain_spring",
                                       .StartDateTime = SerializableDateTime{DateTime(2026, 3, 1)},
                                       .EndDateTime = SerializableDateTime{DateTime(2026, 3, 8)}}};
    // Unlike a weekly slot, a fixed event is not yet running at its very start.
    for (const auto& [now, available] : std::vector<std::pair<DateTime, bool>>{
             {DateTime(2026, 3, 1), false}, {DateTime(2026, 3, 4), true}, {DateTime(2026, 3, 8), false}}) {
        SetNow(now);
        EXPECT_EQ(Calendar()->CheckAvailableEvent(EventId::ChainOffer).Available, available);
    }
    // The clock still stands at the end date from the last round, so this checks that an
    // unavailable answer carries an empty id.
    EXPECT_EQ(Calendar()->CheckAvailableEvent(EventId::ChainOffer).EventID, "");
    SetNow(DateTime(2026, 3, 4));
    EXPECT_EQ(Calendar()->CheckAvailableEvent(EventId::ChainOffer).EventID, "chain_spring");
}

TEST_F(EventCalendarTest, AForcedKindRunsForADayAndSilencesTheOthers) {
    _documents->Calendar.EventCompetitionData = {Slot(EventId::DiamondCup, "diamond", 1, 3, TimeSpan(9, 0, 0), 48)};
    SetNow(DateTime(2026, 1, 14, 10));
    const auto debug = _events->Resolve<ICompetitionEventDebugService>();
    int changes = 0;
    debug->OnEventChanged.Subscribe(_events.Get(), [&] { ++changes; });
    // No slot for the golden cup is configured, so what the next look-up finds can come only from
    // the forcing.
    debug->SetCurrentEvent(static_cast<int>(CompetitionEventTypesData::GoldenCup));
    EXPECT_EQ(changes, 1);

    const EventResponse forced = Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup);
    EXPECT_EQ(forced.EventID, "GoldenCup___");
    EXPECT_EQ(forced.EndDate - forced.StartDate, TimeSpan::FromDays(1));
    EXPECT_FALSE(Calendar()->CheckAvailableCompetitionEvent(EventId::DiamondCup).Available);

    // Zero lifts the forcing: the diamond cup's own slot, running since 9:00, is found again.
    debug->SetCurrentEvent(0);
    EXPECT_TRUE(Calendar()->CheckAvailableCompetitionEvent(EventId::DiamondCup).Available);
    EXPECT_FALSE(Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup).Available);
}

TEST_F(EventCalendarTest, TheShippedCompetitionsFollowOneAnotherWithoutAGap) {
    _documents->Calendar =
        FromJsonText<EventCalendarConfigContainer>(Assets::ReadText("remote/event_calendar_data.json"));
    for (const auto& slot : _documents->Calendar.EventCompetitionData) {
        // The end is measured from Monday 0:00. Day 3 at 9:00 for 48 hours gives 2 days + 9 hours
        // + 2 days, or 4 days and 9 hours, well within 7.
        const TimeSpan end = TimeSpan::FromDays(slot.Day - 1) + slot.StartTime + TimeSpan::FromHours(slot.Duration);
        EXPECT_LE(end, TimeSpan::FromDays(7)) << slot.EventId << " runs past Sunday midnight";
    }
    // Fourteen days cover one odd and one even week, weeks 3 and 4. The half hour keeps each
    // sample away from the full hours, where one slot hands over to the next.
    for (int hour = 0; hour < 14 * 24; ++hour) {
        SetNow(DateTime(2026, 1, 12).AddHours(hour + 0.5));
        int running = 0;
        for (const EventId kind : {EventId::GoldenCup, EventId::DiamondCup, EventId::FlyingLight})
            running += Calendar()->CheckAvailableCompetitionEvent(kind).Available ? 1 : 0;
        EXPECT_EQ(running, 1) << DateTime::Now().ToString("o");
    }
    SetNow(DateTime(2026, 1, 14, 10));
    EXPECT_EQ(Calendar()->CheckAvailableCompetitionEvent(EventId::GoldenCup).EventID, "cup_y2026_m1_w3_d3");
}

// Four weeks about every turn of a year from 2026 to 2070: at every hour one competition and one solo event run, each
// occurrence keeps its id and its dates from its start to its end, the next of its family starts where it ends, and the
// hunts that start are those that the notices foretell. Among them are the years that begin on a Monday (2029, 2035,
// 2046, 2052, 2057, 2063), whose week 1 follows the old year's last week, and 2040, which ends in week 54, an even one,
// though the week of 1 January is week 1.
TEST_F(EventCalendarTest, TheShippedSlotsFollowOneAnotherAcrossEveryTurnOfAYear) {
    _documents->Calendar =
        FromJsonText<EventCalendarConfigContainer>(Assets::ReadText("remote/event_calendar_data.json"));
    const std::vector<EventId> competitions = {EventId::GoldenCup, EventId::DiamondCup, EventId::FlyingLight};
    std::vector<EventId> solos;
    // One entry is added per slot, so a kind listed in two slots would be asked for twice and
    // count as two running events.
    for (const auto& slot : _documents->Calendar.EventSoloList)
        solos.push_back(slot.EventType);
    std::vector<std::string> faults;
    for (int year = 2026; year <= 2070; ++year) {
        // `year` is the year that begins: for 2026 the walk goes from 18 December 2025 up to, but
        // not including, 15 January 2026.
        const DateTime from(year - 1, 12, 18);
        const DateTime until = from.AddDays(28);
        // Holds the start and end under which each id was first met in this turn; every later
        // sighting is compared with them.
        std::map<std::string, std::pair<DateTime, DateTime>> dates;
        std::vector<std::pair<std::string, DateTime>> hunts;
        const auto fault = [&](DateTime now, const std::string& what) {
            faults.push_back(Format("{0} at {1}", what, now.ToString("s")));
        };
        // Index 0 is the competition met last and index 1 the solo event. Both start out
        // unavailable, so the first occurrence of a turn is not checked for a gap before it.
        std::array<EventResponse, 2> last;
        // The first fault of a turn is told, not the hours that follow from it.
        const size_t faultsBefore = faults.size();
        for (DateTime now = from.AddMinutes(30); now < until && faults.size() == faultsBefore; now = now.AddHours(1)) {
            SetNow(now);
            for (size_t family = 0; family < 2; ++family) {
                std::vector<EventResponse> running;
                for (const EventId kind : family == 0 ? competitions : solos)
                    if (EventResponse response = family == 0 ? Calendar()->CheckAvailableCompetitionEvent(kind)
                                                             : Calendar()->CheckAvailableSoloEvent(kind);
                        response.Available)
                        running.push_back(std::move(response));
                if (running.size() != 1) {
                    fault(now, Format("{0} {1} running", running.size(), family == 0 ? "competitions" : "solo events"));
                    // Leaves only the loop over the two families. The fault just added then ends
                    // the hours of this turn through the outer loop's condition.
                    break;
                }
                const EventResponse& each = running.front();
                const auto [known, fresh] = dates.try_emplace(each.EventID, each.StartDate, each.EndDate);
                if (known->second != std::pair(each.StartDate, each.EndDate))
                    fault(now, each.EventID + " moved its dates");
                // A new id must be one not seen before in this turn and must start at the moment
                // the previous one ended. A gap or an overlap fails alike.
                if (EventResponse& before = last[family]; before.EventID != each.EventID) {
                    if (!fresh)
                        fault(now, each.EventID + " came again");
                    else if (before.Available && before.EndDate != each.StartDate)
                        fault(now, Format("{0} ended at {1}, and {2} started at {3}", before.EventID,
                                          before.EndDate.ToString("s"), each.EventID, each.StartDate.ToString("s")));
                    before = each;
                    // A hunt already running at `from` is left out, because the list of upcoming
                    // events doesn't name it either.
                    if (each.EventType == EventId::FlyingLight && each.StartDate > from)
                        hunts.emplace_back(each.EventID, each.StartDate);
                }
            }
        }
        std::vector<std::pair<std::string, DateTime>> foretold;
        for (const EventResponse& hunt : Calendar()->UpcomingCompetitionEvents(EventId::FlyingLight, from, until))
            if (hunt.StartDate < until.AddMinutes(-30))
                foretold.emplace_back(hunt.EventID, hunt.StartDate);
        if (foretold != hunts)
            faults.push_back(Format("the hunts foretold about {0} are not those that start", year));
    }
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_F(EventCalendarTest, TheUpcomingOccurrencesAreThoseThatTheLookUpReportsAsTheyStart) {
    _documents->Calendar =
        FromJsonText<EventCalendarConfigContainer>(Assets::ReadText("remote/event_calendar_data.json"));
    SetNow(DateTime(2026, 1, 11, 12));
    std::vector<std::pair<std::string, DateTime>> hunts;
    for (const EventResponse& hunt : Calendar()->UpcomingCompetitionEvents(
             EventId::FlyingLight, DateTime(2026, 1, 11, 12), DateTime(2026, 1, 25, 12)))
        hunts.emplace_back(hunt.EventID, hunt.StartDate);
    // The hunt running since Thursday is no upcoming one; the one of Monday 26 January lies past the span.
    EXPECT_THAT(hunts, testing::ElementsAre(std::pair{std::string("firefly_y2026_m1_w3_d1"), DateTime(2026, 1, 12)},
                                            std::pair{std::string("firefly_y2026_m1_w4_d4"), DateTime(2026, 1, 22)}));

    // Hour by hour over two weeks, and across the turns of two years, the look-up meets the same occurrences.
    for (const DateTime from : {DateTime(2026, 1, 11, 12), DateTime(2026, 12, 20), DateTime(2025, 12, 21)}) {
        const DateTime until = from.AddDays(14);
        for (const EventId kind : {EventId::GoldenCup, EventId::DiamondCup, EventId::FlyingLight}) {
            SCOPED_TRACE(Format("{0} from {1}", static_cast<int>(kind), from.ToString("o")));
            std::vector<std::pair<std::string, DateTime>> met;
            for (DateTime now = from; now <= until; now = now.AddHours(1)) {
                SetNow(now);
                const EventResponse running = Calendar()->CheckAvailableCompetitionEvent(kind);
                // The same bounds as the upcoming list: a start at `from` itself is left out, one
                // at `until` is taken. An occurrence is met in many hours, so it is added only
                // when its id differs from the last one.
                if (running.Available && running.StartDate > from && running.StartDate <= until &&
                    (met.empty() || met.back().first != running.EventID))
                    met.emplace_back(running.EventID, running.StartDate);
            }
            std::vector<std::pair<std::string, DateTime>> upcoming;
            for (const EventResponse& each : Calendar()->UpcomingCompetitionEvents(kind, from, until)) {
                upcoming.emplace_back(each.EventID, each.StartDate);
                EXPECT_EQ(each.EventType, kind);
            }
            // Without this, two empty lists would compare as equal and prove nothing.
            EXPECT_FALSE(upcoming.empty());
            EXPECT_EQ(upcoming, met);
        }
    }

    // Forces another kind over a span in which two hunts were found above, so the empty answer is
    // due to the forcing alone.
    _events->Resolve<ICompetitionEventDebugService>()->SetCurrentEvent(
        static_cast<int>(CompetitionEventTypesData::GoldenCup));
    EXPECT_TRUE(Calendar()
                    ->UpcomingCompetitionEvents(EventId::FlyingLight, DateTime(2026, 1, 11, 12), DateTime(2026, 1, 25))
                    .empty())
        << "While a kind is forced, no other runs.";
}

}
}
