#pragma once

#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

/// The document "multiplier_config".
struct MultiplierConfigContainer {
    int HardLevel = 0;
    int NormalLevel = 0;
    int SuperHardLevel = 0;

    FIELDS(HardLevel, NormalLevel, SuperHardLevel);
};

/// The document "notification_config".
struct NotificationConfigContainer {
    int PopupInterval = 0;

    FIELDS(PopupInterval);
};

/// The document "service_config".
struct ServiceConfigContainer {
    bool IsSocketEnabled = false;

    FIELDS(IsSocketEnabled);
};

}
