#pragma once

#include "core/data/remote/document_rules.h"

namespace Pelagrin::Core::Data {

/// The document "multiplier_config".
struct MultiplierConfigContainer {
    int HardLevel = 0;
    int NormalLevel = 0;
    int SuperHardLevel = 0;

    FIELDS(HardLevel, NormalLevel, SuperHardLevel);

    /// A win multiplies what it earns, energy included, by these.
    static DocumentRules Rules() {
        return {.NeedsEveryMember = true,
                .Ranges = {{"HardLevel", 1, 100}, {"NormalLevel", 1, 100}, {"SuperHardLevel", 1, 100}}};
    }
};

/// The document "notification_config".
struct NotificationConfigContainer {
    /// In hours.
    int PopupInterval = 0;

    FIELDS(PopupInterval);

    /// A suggestion waits at most a year: far more hours would be past what a time span holds.
    static DocumentRules Rules() { return {.Ranges = {{"PopupInterval", 0, 24 * 365}}}; }
};

/// The document "service_config".
struct ServiceConfigContainer {
    bool IsSocketEnabled = false;

    FIELDS(IsSocketEnabled);
};

}
