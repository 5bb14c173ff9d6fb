#pragma once

#include "runtime/date_time.h"
#include "runtime/object.h"

namespace Pelagrin::Core::Services {

struct CooldownData {
    /// The minimum date while no cooldown runs.
    DateTime CooldownStartedDate;
    int ElapsedMinutes = 0;
    int LeftCounter = 0;
    int DefaultCooldownTimerMinutes = 0;
    int DefaultCounter = 0;
};

struct CooldownUtility {
    /// The same record under another configuration: its length in minutes and its uses per cooldown. Not saved.
    static CooldownData CalibrateDefaultValues(CooldownData data, int minutes, int counter) {
        data.DefaultCooldownTimerMinutes = minutes;
        data.DefaultCounter = counter;
        return data;
    }
};

/// Saved counters of uses. An empty one is full again once the cooldown has passed since its first use.
class ICooldownService : public virtual Object {
public:
    /// Call it before each of the other two: it also brings the counter's configuration up to date.
    virtual CooldownData GetOrCreateCooldownData(const std::string& id, int defaultCooldownMinutes,
                                                 int defaultCounter) = 0;
    virtual void MarkUsed(const std::string& id) = 0;
    /// Whether a use is available now.
    virtual bool HasCounter(const std::string& id) = 0;
};

}
