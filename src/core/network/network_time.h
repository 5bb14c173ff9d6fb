#pragma once

#include "runtime/date_time.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Network {

struct NetworkTime {
    /// The "now" of offers, events and daily rewards.
    static DateTime GetLocalTime() { return DateTime::Now(); }
    /// A web server's UTC clock time, or the local time when none answers. Fails on a malformed date header.
    static Task<DateTime> GetInternetTime(bool isLocalTime);
};

}
