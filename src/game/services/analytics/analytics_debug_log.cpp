/*
 * Writes analytics events into the log in a readable form when a stored preference is on. The
 * preference is read once, in the constructor, and LogEvent returns at once if it was off then.
 */
#include "game/services/analytics/analytics_debug_log.h"

#include "core/logging/log.h"
#include "game/data/constants.h"
#include "game/data/data_utility.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Services {

namespace {

// A preference that cannot be read as a bool counts as off, so a bad value does not keep the owner
// from being made.
bool IsSwitchedOn() {
    try {
        return Data::DataUtility::Get<bool>(Data::DebugConst::ANALYTICS_KEY);
    } catch (const JsonError&) {
        return false;
    }
}

/// Empty parameters are left out, and the others keep their numbers.
std::string ListParameters(const std::vector<Json>& parameters) {
    std::vector<std::string> items;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Json& value = parameters[i];
        const std::string text = value.IsString() ? value.AsString() : value.IsNull() ? "" : value.Dump();
        // Numbers follow the position in the list: a text, an empty text and 5 come out as param1
        // and param3.
        if (!text.empty())
            items.push_back(Format("param{0}: {1}", i + 1, text));
    }
    return Join(",\n ", items);
}

}

AnalyticsDebugLog::AnalyticsDebugLog() : _isLogging(IsSwitchedOn()) {}

void AnalyticsDebugLog::LogEvent(const Platform::AnalyticsEvent& event) const {
    if (!_isLogging)
        return;
    // A secret event is still logged by its name and tag, but without its parameters.
    const std::string parameters = event.IsSecret ? "" : ListParameters(event.Parameters);
    if (event.Tag)
        Log::Analytics::Info("[$$]\n name: {0}, \n tag: {1}, \n {2}", event.Name, *event.Tag, parameters);
    else
        Log::Analytics::Info("[$$]\n name: {0},\n {1}", event.Name, parameters);
}

}
