#pragma once

#include <string>

#include "runtime/fields.h"

namespace Pelagrin::Game::Features::Shop {

ENUM(PurchaseStatus, Successful = 0, Delayed = 1, Cancelled = 2, Failed = 3, NoConnection = 4);

/// What every purchase answers. `Details` is the failure's message, or the status's own words.
struct PurchaseResult {
    PurchaseStatus Status = PurchaseStatus::Failed;
    std::string Details;

    /// Without a description, the status's own words. Logs every result.
    static PurchaseResult Of(PurchaseStatus status, std::string description = {});
};

/// The purchase statistics of this device, outside the saved progress.
struct ShopPlayerStorage {
    static constexpr const char* HasPurchasedOnceKey = "has_purchased_once_key";
    static constexpr const char* TotalPaycheckKey = "total_paycheck_key";
    static constexpr const char* PeriodPaycheckKey = "paycheck_period_value";

    static bool HasPurchasedOnce();
    static void SetHasPurchasedOnce(bool value);
    static double TotalPaycheck();
    /// Adds a price, and keeps the total whole: halves round to the even neighbour.
    static void AddToTotalPaycheck(double price);
    static double PeriodPaycheck();
};

}
