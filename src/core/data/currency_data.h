#pragma once

#include "runtime/enums.h"

#include <string>

namespace Pelagrin::Core::Data {

/// One change of the coin balance.
struct CurrencyData {
    int Amount = 0;
    /// The balance before the change.
    int Total = 0;
    std::string Place;
};

ENUM(HeartsRestoreType, AutomaticRecovery = 0, Ads = 1, Shop = 2, Debug = 3, LevelReward = 4);

}
