#pragma once

#include "runtime/json.h"
#include "runtime/object.h"

#include <optional>
#include <string>
#include <vector>

namespace Pelagrin::Platform {

struct AnalyticsEvent {
    std::string Name;
    /// Only tagged events and level events have one. It may be empty.
    std::optional<std::string> Tag;
    /// Positional: integers, texts (null when absent) and, for custom data, objects.
    std::vector<Json> Parameters;
    /// The parameters are credentials, for the analytics service alone: no log or file may hold them.
    bool IsSecret = false;
};

class IQuenzelAnalytics : public virtual Object {
public:
    virtual void Track(const AnalyticsEvent& event) = 0;
};

}
