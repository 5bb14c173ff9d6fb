#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "core/resource_system/resource_case.h"
#include "runtime/serialization.h"

#include <map>

namespace Pelagrin::Core::Data {

/// One stage of a solo event.
struct BaseEventBalanceConfig {
    int Stage = 0;
    std::string ChestId;
    std::vector<ResourceSystem::ResourceCase> RewardConfig;

    FIELDS(Stage, ChestId, RewardConfig);
};

/// The stages of one kind: the usual list, and the one that pays while the special story runs.
struct SoloEventStages {
    std::vector<BaseEventBalanceConfig> Usual;
    std::vector<BaseEventBalanceConfig> Special;
};

/// The document "solo_events_config". Each kind has a member that begins with its name and ends in "ConfigContainer";
/// inside it, one object holds the usual list and one with "Tickets" in its name the
/// special story's, each as its one list, under whatever names the document gives them.
struct SoloBasicEventConfigContainer {
    bool EventAvailable = false;
    std::map<EventId, SoloEventStages> Kinds;

    FIELDS(EventAvailable);

    /// A kind's lists are read under whatever names the document gives them, and written back under names of their
    /// own.
    static DocumentRules Rules() { return {.Optional = {"VadeziruRadConfig"}}; }

    /// Empty lists for a kind that the document leaves out.
    const SoloEventStages& StagesOf(EventId kind) const;
};

}

namespace Pelagrin {
DECLARE_JSON_CONVERTER(Core::Data::SoloBasicEventConfigContainer);
}
