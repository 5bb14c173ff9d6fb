#pragma once

#include "core/data/remote/document_rules.h"
#include "core/data/serializable_time.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

/// Every kind of live event, under the number that saves and documents store. A solo event's kind is one member here
/// and one record in `assets/events/solo/solo_events.config.json`.
ENUM(EventId, None = 0, FlyingLight = 1, ChainOffer = 2, VadeziruRad = 3, RidadeRoviv = 4, RubberDuck = 5,
     VovozeDivud = 6, RoziRadu = 7, RodevuVeri = 8, CarCollection = 9, ZurIvid = 10, GoldenCup = 11, DiamondCup = 12);

/// An event between two fixed dates.
struct EventData {
    Core::Data::EventId EventType{};
    std::string EventId;
    std::optional<SerializableDateTime> StartDateTime;
    std::optional<SerializableDateTime> EndDateTime;

    FIELDS(EventType, EventId, StartDateTime, EndDateTime);
};

/// An event that comes round on a day of a week.
struct RecurringEventData {
    Core::Data::EventId EventType{};
    std::string EventId;
    int Week = 0;
    int Day = 0;
    TimeSpan StartTime;
    int64_t Duration = 0;

    FIELDS(EventType, EventId, Week, Day, StartTime, Duration);
};

using EventSoloData = RecurringEventData;
using EventCompetitionData = RecurringEventData;

/// The document "event_calendar_data".
struct EventCalendarConfigContainer {
    std::vector<EventData> EventList;
    std::vector<EventSoloData> EventSoloList;
    std::vector<Core::Data::EventCompetitionData> EventCompetitionData;

    FIELDS(EventList, EventSoloList, EventCompetitionData);

    /// A weekly slot names a parity, a weekday and at most a week's hours. Fixed-date events left out are none; the
    /// weekly slots, which every live event runs by, are given.
    static DocumentRules Rules() {
        return {.Optional = {"EventList"},
                .Ranges = {EnumRange<EventId>("EventType"), {"Week", 0, 1}, {"Day", 1, 7}, {"Duration", 1, 7 * 24}}};
    }
};

/// What the calendar answers about one event.
struct EventResponse {
    bool Available = false;
    std::string EventID;
    EventId EventType{};
    DateTime StartDate;
    DateTime EndDate;
};

}
