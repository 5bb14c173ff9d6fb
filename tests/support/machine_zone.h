#pragma once

#include "runtime/date_time.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace Pelagrin {

/// The machine's zone (TZ) for as long as it lives; the one before comes back after it. The driver's clock follows it
/// with `MachineZone`, as the window's does.
class MachineZoneScope {
public:
    explicit MachineZoneScope(const std::string& zone) {
        if (const char* before = std::getenv("TZ"))
            _before = before;
        Move(zone);
    }
    ~MachineZoneScope() {
        if (_before)
            Move(*_before);
        else {
            unsetenv("TZ");
            tzset();
        }
    }
    MachineZoneScope(const MachineZoneScope&) = delete;
    MachineZoneScope& operator=(const MachineZoneScope&) = delete;

    /// The device travels, or the player sets another zone.
    static void Move(const std::string& zone) {
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }

    /// How far the machine's zone stands ahead of UTC at that moment.
    static TimeSpan OffsetAt(DateTime utc) {
        const std::time_t moment = utc.WithKind(DateTimeKind::Utc).ToUnixSeconds();
        std::tm local{};
        localtime_r(&moment, &local);
        return TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff));
    }

    /// The moments from `from` to `to` at which the zone's offset changes, to the second: the first second of the new
    /// offset.
    static std::vector<DateTime> Changes(DateTime from, DateTime to) {
        std::vector<DateTime> changes;
        for (DateTime hour = from; hour < to; hour += TimeSpan::FromHours(1)) {
            const DateTime next = hour + TimeSpan::FromHours(1);
            if (OffsetAt(hour) == OffsetAt(next))
                continue;
            DateTime before = hour;
            DateTime after = next;
            while (after - before > TimeSpan::FromSeconds(1)) {
                const DateTime middle = before + TimeSpan::FromSeconds(std::floor((after - before).TotalSeconds() / 2));
                (OffsetAt(middle) == OffsetAt(before) ? before : after) = middle;
            }
            changes.push_back(after.WithKind(DateTimeKind::Utc));
        }
        return changes;
    }

private:
    std::optional<std::string> _before;
};

/// Zones whose offset changes: Berlin by an hour at 1:00 UTC, Lord Howe by half an hour, and one that changes at noon.
inline const std::vector<std::string>& ZonesThatChange() {
    static const std::vector<std::string> zones{"Europe/Berlin", "Australia/Lord_Howe",
                                                "<+01>-1<+02>,M3.5.0/12,M10.5.0/12"};
    return zones;
}

/// A name for a test's: one of those, or another zone with what a test's name can't hold left out.
inline std::string NameOfZone(const std::string& zone) {
    static const char* const names[] = {"Berlin", "LordHowe", "ChangesAtNoon"};
    for (std::size_t i = 0; i < ZonesThatChange().size(); ++i) {
        if (ZonesThatChange()[i] == zone)
            return names[i];
    }
    std::string name = zone;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

}
