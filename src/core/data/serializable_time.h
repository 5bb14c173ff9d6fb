#pragma once

#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

/// The date of every saved record; in JSON, {"Data": round-trip text}. A record that may lack its date holds a
/// `std::optional` of it.
struct SerializableDateTime {
    DateTime Data;

    bool operator==(const SerializableDateTime&) const = default;
};

/// In JSON, {"Data": "c" text}. A text that does not parse reads as zero.
struct SerializableTimeSpan {
    TimeSpan Data;

    bool operator==(const SerializableTimeSpan&) const = default;
};

}

namespace Pelagrin {

/// Anything but an object with "Data" is no date: a plain member keeps its default, an optional one is emptied, and a
/// list skips it.
DECLARE_JSON_CONVERTER(Core::Data::SerializableDateTime);
DECLARE_JSON_CONVERTER(std::optional<Core::Data::SerializableDateTime>);
DECLARE_JSON_CONVERTER(std::vector<Core::Data::SerializableDateTime>);
DECLARE_JSON_CONVERTER(Core::Data::SerializableTimeSpan);

}
