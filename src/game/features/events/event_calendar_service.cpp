/*
 * Decides whether an event of a given kind is running, either from dated entries with a fixed
 * start and end or from weekly slots that recur by the parity of the week number. The solo and
 * competition look-ups first read a forced kind from their debug services: with none forced the
 * calendar decides, a matching one is reported as running, and a different one makes the answer
 * unavailable. Weekly look-ups go through GetWeeklyResponse, which has PlaceSlot work out an
 * occurrence and then tests it against the time. Solo look-ups also leave the id they found, or an
 * empty one, in the solo debug service.
 */
#include "game/features/events/event_calendar_service.h"

#include "core/extensions/container_extensions.h"
#include "core/network/network_time.h"
#include "game/data/data_utility.h"
#include "game/installers/installer_registry.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::Events {

using namespace Core::Data;
using Core::Network::NetworkTime;
using Core::Services::EventCalendarExtensions;
using Core::Services::EventCalendarUtilities;

// FireFly and FlyingLight are one event under two names. A number outside the listed values also
// gives None, which the look-ups read as nothing forced, so an unknown saved number leaves the
// calendar in charge.
EventId CompetitionEventExtensions::ToEventId(CompetitionEventTypesData type) {
    switch (type) {
    case CompetitionEventTypesData::None:
        return EventId::None;
    case CompetitionEventTypesData::FireFly:
        return EventId::FlyingLight;
    case CompetitionEventTypesData::GoldenCup:
        return EventId::GoldenCup;
    case CompetitionEventTypesData::DiamondCup:
        return EventId::DiamondCup;
    }
    return EventId::None;
}

CompetitionEventTypesData CompetitionEventDebugService::GetCurrentEvent() const {
    return static_cast<CompetitionEventTypesData>(Data::DataUtility::Get<int>(DebugCompetitionEventKey, 0));
}

// Saves before it notifies, so a listener that calls GetCurrentEvent from the callback reads the
// new kind.
void CompetitionEventDebugService::SetCurrentEvent(int id) {
    Data::DataUtility::Save(id, DebugCompetitionEventKey);
    OnEventChanged.Invoke();
}

EventId SoloBasicEventDebugService::GetCurrentEvent() const {
    return static_cast<EventId>(Data::DataUtility::Get<int>(DebugSoloBasicEventKey, 0));
}

// Raises no event of its own; the calendar reads the saved kind anew at each solo look-up.
void SoloBasicEventDebugService::SetCurrentEvent(EventId eventId) {
    Data::DataUtility::Save(static_cast<int>(eventId), DebugSoloBasicEventKey);
}

EventResponse EventCalendarService::CheckAvailableEvent(EventId eventType) {
    const DateTime now = NetworkTime::GetLocalTime();
    for (const auto& event : Config().EventList) {
        if (event.EventType != eventType || !event.StartDateTime || !event.EndDateTime)
            continue;
        // Both bounds are exclusive here, whereas a weekly slot includes its start. The first
        // matching entry in list order wins.
        if (event.StartDateTime->Data < now && now < event.EndDateTime->Data)
            return {.Available = true,
                    .EventID = event.EventId,
                    .EventType = event.EventType,
                    .StartDate = event.StartDateTime->Data,
                    .EndDate = event.EndDateTime->Data};
    }
    return {};
}

EventResponse EventCalendarService::CheckAvailableSoloEvent(EventId eventType) {
    const EventId forced = _soloEventDebugService->GetCurrentEvent();
    if (forced == EventId::None)
        return GetSoloEventResponse(eventType);
    if (forced == eventType)
        return GetDebugSoloEventResponse(eventType);
    // Another kind is forced, so this one counts as not running and the id of an earlier look-up
    // must not linger.
    SetDebugSoloEventId({});
    return {};
}

EventResponse EventCalendarService::CheckAvailableCompetitionEvent(EventId eventType) {
    const EventId forced = CompetitionEventExtensions::ToEventId(_competitionEventDebugService->GetCurrentEvent());
    if (forced == EventId::None)
        return GetCompetitionEventResponse(eventType);
    if (forced == eventType)
        return GetDebugCompetitionEventResponse(eventType);
    return {};
}

EventResponse EventCalendarService::GetSoloEventResponse(EventId eventType) {
    // Cleared first, so that a look-up that finds nothing leaves no id behind. One id serves all
    // solo kinds, so it reflects the latest look-up.
    SetDebugSoloEventId({});
    EventResponse response = GetWeeklyResponse(Config().EventSoloList, eventType, NetworkTime::GetLocalTime());
    if (response.Available)
        SetDebugSoloEventId(response.EventID);
    return response;
}

EventResponse EventCalendarService::GetCompetitionEventResponse(EventId eventType) const {
    return GetWeeklyResponse(Config().EventCompetitionData, eventType, NetworkTime::GetLocalTime());
}

EventResponse EventCalendarService::GetDebugSoloEventResponse(EventId eventType) {
    EventResponse response = GetDebugCompetitionEventResponse(eventType);
    SetDebugSoloEventId(response.EventID);
    return response;
}

// The id depends on the kind alone while the dates move with the clock: each call starts the event
// now and ends it a day later, so a forced event keeps one id and does not run out while it stays
// forced.
EventResponse EventCalendarService::GetDebugCompetitionEventResponse(EventId eventType) {
    const DateTime now = NetworkTime::GetLocalTime();
    return {.Available = true,
            .EventID = Format("{0}___", eventType),
            .EventType = eventType,
            .StartDate = now,
            .EndDate = now.AddDays(1)};
}

std::vector<EventResponse> EventCalendarService::UpcomingCompetitionEvents(EventId eventType, DateTime after,
                                                                           DateTime until) {
    // While a kind is forced the weekly slots do not decide what runs, so none are announced.
    if (CompetitionEventExtensions::ToEventId(_competitionEventDebugService->GetCurrentEvent()) != EventId::None)
        return {};
    std::vector<EventResponse> upcoming;
    // A slot starts on its weekday at its time; it is held that day when the look-up at that moment places it there,
    // which settles the parity of the week and the turn of the year as they will be then.
    for (DateTime day = after.Date(); day <= until; day = day.AddDays(1)) {
        // Numbers the days 1 to 7 as slot.Day does: a DayOfWeek of 0 becomes (0 + 6) % 7 + 1 = 7,
        // and 1 stays 1.
        const int weekday = (static_cast<int>(day.DayOfWeek()) + 6) % 7 + 1;
        for (const auto& slot : Config().EventCompetitionData) {
            if (slot.EventType != eventType || slot.Day != weekday)
                continue;
            const DateTime start =
                day + TimeSpan(slot.StartTime.Hours(), slot.StartTime.Minutes(), slot.StartTime.Seconds());
            // The first day is taken from its midnight, so a slot of that day can still precede
            // `after`. A start equal to `after` is left out, one equal to `until` is kept.
            if (start <= after || start > until)
                continue;
            if (EventResponse placed = PlaceSlot(slot, start); placed.StartDate == start)
                upcoming.push_back(std::move(placed));
        }
    }
    // Slots were gathered by day and then in list order, so those of one day may be out of time
    // order; equal starts keep their list order.
    std::ranges::stable_sort(upcoming, {}, &EventResponse::StartDate);
    return upcoming;
}

EventResponse EventCalendarService::GetWeeklyResponse(const std::vector<RecurringEventData>& slots, EventId eventType,
                                                      DateTime now) const {
    for (const auto& slot : slots) {
        if (slot.EventType != eventType)
            continue;
        // PlaceSlot sets Available even for an occurrence that is over or still to come, so this
        // test decides. The end is exclusive: of two slots that meet at 12:00, only the later one
        // runs at 12:00.
        if (EventResponse placed = PlaceSlot(slot, now); placed.StartDate <= now && now < placed.EndDate)
            return placed;
    }
    return {};
}

EventResponse EventCalendarService::PlaceSlot(const RecurringEventData& slot, DateTime now) const {
    const int week = EventCalendarExtensions::GetWeekNumber(now);
    DateTime reference = now;
    int number = week;
    int parity = week % 2;
    if (week == 1 && EventCalendarUtilities::FirstDateOfWeek(now.Year(), 1).Year() < now.Year()) {
        // Week 1 began in December, as the old year's last week: an occurrence that began then keeps its December
        // id, and the week its December parity, so that the slots of its days are the ones that ran before the turn
        // (the old year ends in week 54, an even one, in a leap year that begins on a Sunday). A year that begins on
        // a Monday has a week 1 of its own, after the old year's last.
        const auto [found, yearEnd] = EventCalendarUtilities::CheckPrevEvent(now, Config());
        if (found) {
            reference = yearEnd;
            number = EventCalendarExtensions::GetWeekNumber(yearEnd);
            parity = number % 2;
        }
    }
    // slot.Week is 0 for even weeks and 1 for odd ones: in week 10 a slot with 0 gets n = 10 and
    // one with 1 gets n = 9. In a matching week the start may still lie ahead, and the occurrence
    // of two weeks earlier is no longer considered, so long durations are cut off there.
    const int n = parity == slot.Week ? number : number - 1;
    const DateTime start = EventCalendarUtilities::CurrentSoloEvent(reference, n, slot.Day, slot.StartTime);
    // Year and month come from the start, not from `now`, so look-ups in weeks 10 and 11 give an
    // occurrence of week 10 the same id.
    return {.Available = true,
            .EventID = Format("{0}_y{1}_m{2}_w{3}_d{4}", slot.EventId, start.Year(), start.Month(), n, slot.Day),
            .EventType = slot.EventType,
            .StartDate = start,
            .EndDate = start.AddHours(static_cast<double>(slot.Duration))};
}

void EventCalendarInstaller::Install(Container& container) {
    InstallService<SoloBasicEventDebugService>(container);
    InstallService<CompetitionEventDebugService>(container);
    InstallService<EventCalendarService>(container);
}

REGISTER_INSTALLER(LocalServices, EventCalendarInstaller);

}
