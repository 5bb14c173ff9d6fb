/*
 * Copies quest progress and converts it to and from JSON. Reading matches keys without regard to
 * case and gives absent ones a default, so partial data still loads. Writing follows the field
 * list that Progress declares, while Read and Clone name their fields by hand, so a new field must
 * be added to them separately.
 */
#include "kits/building/progress.h"

namespace Vantrel::Building {

Ref<Progress> Progress::Clone() const {
    auto clone = Make<Progress>();
    clone->repairs = repairs;
    clone->blocks = blocks;
    clone->status = status;
    return clone;
}

}

namespace Pelagrin {

using Vantrel::Building::Progress;
using Vantrel::Building::QuestStatus;

namespace {

// An absent key gives nullopt, which stays distinct from a text that is present but empty.
std::optional<std::string> ReadText(const Json* member, JsonReader& reader) {
    return member ? std::optional(reader.Read<std::string>(*member)) : std::nullopt;
}

template <class T>
std::vector<T> ReadList(const Json* member, JsonReader& reader) {
    return member && member->IsArray() ? reader.Read<std::vector<T>>(*member) : std::vector<T>();
}

}

void JsonConverter<Progress>::Read(Progress& progress, const Json& json, JsonReader& reader) {
    if (!json.IsObject())
        reader.Fail(json, "expected an object");
    progress.id = ReadText(json.FindIgnoringCase("id"), reader);
    progress.repairs = ReadList<Progress::Repair>(json.FindIgnoringCase("repairs"), reader);
    progress.blocks = ReadList<Progress::Block>(json.FindIgnoringCase("blocks"), reader);
    progress.LastRepairID = ReadText(json.FindIgnoringCase("LastRepairID"), reader);
    const Json* status = json.FindIgnoringCase("status");
    progress.status = status ? reader.Read<QuestStatus>(*status) : QuestStatus::Clear;
}

Json JsonConverter<Progress>::Write(const Progress& progress, JsonWriter& writer) {
    return writer.WriteFields(FieldsOf(const_cast<Progress&>(progress)));
}

}
