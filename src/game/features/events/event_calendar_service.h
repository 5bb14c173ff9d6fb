/*
 * Declares the calendar service and the installer that registers it with its two debug services.
 * The overridden look-ups honour a forced kind and then hand over to the public Get methods, which
 * do not check for one themselves. The service keeps no calendar state: the configuration and the
 * forced kinds are read through the injected services on each call.
 */
#pragma once

#include "core/services/event_calendar_service.h"
#include "core/services/norva_config_service.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/events/solo_basic_event_debug_service.h"

namespace Pelagrin::Game::Features::Events {

class EventCalendarService final : public Core::Services::IEventCalendarService {
public:
    // Asked of the config service each time, so no copy here can go stale.
    const Core::Data::EventCalendarConfigContainer& Config() const override {
        return _configService->GetEventCalendarConfigContainer();
    }
    Core::Data::EventResponse CheckAvailableEvent(Core::Data::EventId eventType) override;
    Core::Data::EventResponse CheckAvailableSoloEvent(Core::Data::EventId eventType) override;
    Core::Data::EventResponse CheckAvailableCompetitionEvent(Core::Data::EventId eventType) override;
    std::vector<Core::Data::EventResponse> UpcomingCompetitionEvents(Core::Data::EventId eventType, DateTime after,
                                                                     DateTime until) override;

    // Not const in effect: it rewrites the id held by the solo debug service, which the
    // competition look-up leaves alone.
    Core::Data::EventResponse GetSoloEventResponse(Core::Data::EventId eventType);
    Core::Data::EventResponse GetCompetitionEventResponse(Core::Data::EventId eventType) const;
    Core::Data::EventResponse GetDebugSoloEventResponse(Core::Data::EventId eventType);
    static Core::Data::EventResponse GetDebugCompetitionEventResponse(Core::Data::EventId eventType);
    // An empty id stands for no solo event found.
    void SetDebugSoloEventId(std::string id) { _soloEventDebugService->SetSoloEventId(std::move(id)); }

private:
    Core::Data::EventResponse GetWeeklyResponse(const std::vector<Core::Data::RecurringEventData>& slots,
                                                Core::Data::EventId eventType, DateTime now) const;
    /// The occurrence of a slot that the look-up at `now` places: in the current week or the one before.
    Core::Data::EventResponse PlaceSlot(const Core::Data::RecurringEventData& slot, DateTime now) const;

    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<ISoloBasicEventDebugService> _soloEventDebugService;
    Inject<ICompetitionEventDebugService> _competitionEventDebugService;
};

struct EventCalendarInstaller {
    static void Install(Container& container);
};

}
