/*
 * Converts saved dates and time spans to and from objects with a "Data" member. The optional date
 * is the centre: the plain date and the list both read through it, and each decides for itself
 * what a missing date means. Writing runs the other way, with the optional and the list relying on
 * the plain date's converter.
 */
#include "core/data/serializable_time.h"

namespace Pelagrin {

using Core::Data::SerializableDateTime;
using Core::Data::SerializableTimeSpan;
using OptionalDate = std::optional<SerializableDateTime>;
using DateList = std::vector<SerializableDateTime>;

void JsonConverter<SerializableDateTime>::Read(SerializableDateTime& date, const Json& json, JsonReader& reader) {
    // With no date in the JSON, the value that the caller already had stays.
    date = reader.Read<OptionalDate>(json).value_or(date);
}

Json JsonConverter<SerializableDateTime>::Write(const SerializableDateTime& date, JsonWriter& writer) {
    return Json::Object({{"Data", writer.Write(date.Data)}});
}

void JsonConverter<OptionalDate>::Read(OptionalDate& date, const Json& json, JsonReader& reader) {
    const Json* text = json.Find("Data");
    // A missing "Data" and a null one both count as no date, and empty the optional whatever it
    // held.
    date = text && !text->IsNull() ? OptionalDate({reader.Read<DateTime>(*text)}) : std::nullopt;
}

Json JsonConverter<OptionalDate>::Write(const OptionalDate& date, JsonWriter& writer) {
    // An empty optional becomes a JSON null, which reads back as empty.
    return date ? writer.Write(*date) : Json();
}

void JsonConverter<DateList>::Read(DateList& dates, const Json& json, JsonReader& reader) {
    dates.clear();
    // The game server keeps the records that a partial save leaves out as tables without kinds, and writes an empty
    // list back as {}.
    if (json.IsNull() || (json.IsObject() && json.Members().empty()))
        return;
    for (const Json& item : json.Items()) {
        // Items without a date are dropped, so the list can come out shorter than the array, and
        // positions in the two need not agree.
        if (const auto date = reader.Read<OptionalDate>(item))
            dates.push_back(*date);
    }
}

Json JsonConverter<DateList>::Write(const DateList& dates, JsonWriter& writer) {
    Json json = Json::Array();
    for (const SerializableDateTime& date : dates)
        json.Push(writer.Write(date));
    return json;
}

void JsonConverter<SerializableTimeSpan>::Read(SerializableTimeSpan& span, const Json& json, JsonReader& reader) {
    // The key matches in any case here, unlike the date's. The old span is overwritten even when
    // the text does not parse.
    const Json* text = json.FindIgnoringCase("Data");
    span.Data = TimeSpan::TryParse(text ? reader.Read<std::string>(*text) : "").value_or(TimeSpan::Zero());
}

Json JsonConverter<SerializableTimeSpan>::Write(const SerializableTimeSpan& span, JsonWriter& writer) {
    return Json::Object({{"Data", writer.Write(span.Data)}});
}

}
