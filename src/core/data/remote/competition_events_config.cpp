/*
 * Reads and writes the competition settings by hand, because the containers sit as members of the
 * document itself under names that the record does not fix. Read sorts members by name into the
 * switch or the map, Write puts them back side by side, and Find looks one up.
 */
#include "core/data/remote/competition_events_config.h"

#include "runtime/strings.h"

namespace Pelagrin::Core::Data {

namespace {

constexpr std::string_view ContainerSuffix = "ConfigContainer";
constexpr std::string_view SwitchName = "IsFeatureEnabled";

}

// The pointer leads into the map, so it must not be kept once the record is read again or
// destroyed.
const CompetitionConfig* CompetitionEventConfigContainer::Find(std::string_view container) const {
    const auto found = Containers.find(container);
    return found == Containers.end() ? nullptr : &found->second;
}

}

namespace Pelagrin {

using Core::Data::CompetitionEventConfigContainer;

void JsonConverter<CompetitionEventConfigContainer>::Read(CompetitionEventConfigContainer& value, const Json& json,
                                                          JsonReader& reader) {
    value = {};
    Core::Data::ReadMembers(json, reader, [&](const auto& name, const Json& member) {
        // The switch matches in any letter case, the suffix only exactly; a member that fits
        // neither is skipped.
        if (EqualsIgnoringCase(name, Core::Data::SwitchName))
            reader.Read(value.IsFeatureEnabled, member);
        else if (name.ends_with(Core::Data::ContainerSuffix))
            reader.Read(value.Containers[name], member);
    });
}

Json JsonConverter<CompetitionEventConfigContainer>::Write(const CompetitionEventConfigContainer& value,
                                                           JsonWriter& writer) {
    Json json = Json::Object();
    json.Set(Core::Data::SwitchName, value.IsFeatureEnabled);
    for (const auto& [name, container] : value.Containers)
        json.Set(name, writer.Write(container));
    return json;
}

}
