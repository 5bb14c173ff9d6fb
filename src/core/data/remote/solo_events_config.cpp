/*
 * Reads and writes the solo events by hand, because the names of the document's members depend on
 * the event kind. Reading matches each member to a kind by its name, then sorts the lists inside
 * into usual and special stages. Writing builds names that the same matching recognises, so a
 * written document reads back into the same kinds. StagesOf then serves the stages of one kind to
 * the rest of the program.
 */
#include "core/data/remote/solo_events_config.h"

#include "core/data/remote/document_rules.h"

namespace Pelagrin::Core::Data {

namespace {

// Used by the reader to recognise a kind's member and by the writer to name it, so both change
// together.
constexpr std::string_view ContainerSuffix = "ConfigContainer";

/// The kind whose name begins the member's; the longest such name, so that no kind takes another's member.
std::optional<EventId> KindOfMember(std::string_view member) {
    // Members without the suffix belong to no kind, even if they begin with a kind's name.
    if (!member.ends_with(ContainerSuffix))
        return std::nullopt;
    std::optional<EventId> kind;
    size_t longest = 0;
    for (const EnumTable::Member& each : EnumTableOf(EventId{}).Members()) {
        // With kinds named "Race" and "RaceCup", say, "RaceCupConfigContainer" begins with both;
        // the length test picks "RaceCup" whichever comes first in the table.
        if (each.Name.size() > longest && member.starts_with(each.Name)) {
            kind = static_cast<EventId>(each.Value);
            longest = each.Name.size();
        }
    }
    return kind;
}

/// The one list that a data object holds.
void ReadStages(std::vector<BaseEventBalanceConfig>& stages, const Json& data, JsonReader& reader) {
    if (!data.IsObject())
        reader.Fail(data, "expected an object that holds a list of stages");
    for (const auto& [name, list] : data.Members()) {
        // The list is known by being an array, not by its name. Other members are stepped over,
        // and an object without an array leaves the stages as they were.
        if (list.IsArray()) {
            reader.Read(stages, list);
            return;
        }
    }
}

void ReadKind(SoloEventStages& stages, const Json& container, JsonReader& reader) {
    if (!container.IsObject())
        reader.Fail(container, "expected an object with the lists of a solo event");
    for (const auto& [name, data] : container.Members()) {
        // The name of the inner object decides, not that of the list in it.
        const bool special = name.find("Tickets") != std::string::npos;
        ReadStages(special ? stages.Special : stages.Usual, data, reader);
    }
}

Json WriteStages(const std::vector<BaseEventBalanceConfig>& stages, const std::string& kind, JsonWriter& writer) {
    Json data = Json::Object();
    data.Set(kind + "Config", writer.Write(stages));
    return data;
}

}

const SoloEventStages& SoloBasicEventConfigContainer::StagesOf(EventId kind) const {
    // Static, so that the reference returned for an absent kind stays valid. A reference to a
    // present kind lasts only as long as its entry in Kinds.
    static const SoloEventStages none;
    const auto found = Kinds.find(kind);
    return found == Kinds.end() ? none : found->second;
}

}

namespace Pelagrin {

using Core::Data::SoloBasicEventConfigContainer;

void JsonConverter<SoloBasicEventConfigContainer>::Read(SoloBasicEventConfigContainer& value, const Json& json,
                                                        JsonReader& reader) {
    // Clears what an earlier read left; a kind that is missing from the new document would
    // otherwise keep its old stages.
    value = {};
    Core::Data::ReadMembers(json, reader, [&](const auto& name, const Json& member) {
        if (name == "EventAvailable")
            reader.Read(value.EventAvailable, member);
        else if (const auto kind = Core::Data::KindOfMember(name))
            Core::Data::ReadKind(value.Kinds[*kind], member, reader);
    });
}

Json JsonConverter<SoloBasicEventConfigContainer>::Write(const SoloBasicEventConfigContainer& value,
                                                         JsonWriter& writer) {
    Json json = Json::Object();
    json.Set("EventAvailable", value.EventAvailable);
    for (const auto& [kind, stages] : value.Kinds) {
        const std::string name = ToString(kind);
        Json container = Json::Object();
        container.Set(name + "ConfigData", Core::Data::WriteStages(stages.Usual, name, writer));
        // "Tickets" in this key is what sends the list back to Special when it is read.
        container.Set(name + "TicketsConfigData", Core::Data::WriteStages(stages.Special, name, writer));
        json.Set(name + std::string(Core::Data::ContainerSuffix), std::move(container));
    }
    return json;
}

}
