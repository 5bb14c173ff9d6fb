#pragma once

#include "puzzle/api/booster_type.h"
#include "runtime/collections.h"
#include "runtime/enums.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Services {

ENUM(AnalyticsOpenType, SelfOpened = 0, ForceOpened = 1);
ENUM(AnalyticsPurchaseResult, CancelledByPlayer = 0, Successful = 1, NoConnection = 2, OtherReason = 3);
ENUM(OfferUnavailableReason, Timeout = 1, Bought = 2, Other = 3);
ENUM(DownloadFailedReason, None = 0, NoInternetConnection = 1, DownloadDependencyFailed = 2);
ENUM(LoginServiceName, None = 0, Google = 1, Apple = 2, Facebook = 3, DeviceId = 4);
ENUM(ContentType, Repair = 0, Cinematic = 1);

/// Where the player stands at the moment of an event.
using AnalyticsContext = OrderedMap<std::string, std::optional<std::string>>;
using BoosterCounts = OrderedMap<Mahjong::API::BoosterType, int>;

class IContextAnalytics : public virtual Object {
public:
    /// Never fails: when a record cannot be read, that is logged and the context is empty.
    virtual AnalyticsContext GetProgressContext(bool addHealth = false,
                                                std::optional<std::string> soloEventId = {}) const = 0;
    virtual BoosterCounts GetBoostersCount() const = 0;
};

}
