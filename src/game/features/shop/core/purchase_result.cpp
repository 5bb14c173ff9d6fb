/*
 * Builds purchase results with a standard text for each status, and keeps the player's purchase
 * flag and paycheck totals in Preferences. The totals are stored as integers, although they are
 * handed out as double.
 */
#include "game/features/shop/purchase_result.h"

#include "core/logging/log.h"
#include "runtime/math.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Shop {

PurchaseResult PurchaseResult::Of(PurchaseStatus status, std::string description) {
    // A text from the caller wins, and the status is then not looked at.
    if (description.empty()) {
        switch (status) {
        case PurchaseStatus::Successful:
            description = "Purchased successfully";
            break;
        case PurchaseStatus::Delayed:
            description = "Purchase delayed";
            break;
        case PurchaseStatus::Cancelled:
            description = "Purchase cancelled";
            break;
        case PurchaseStatus::Failed:
            description = "Purchase failed";
            break;
        case PurchaseStatus::NoConnection:
            description = "Can't proceed purchase, no connection";
            break;
        default:
            throw std::out_of_range("status");
        }
    }
    Log::Shop::Debug("Purchase result status: {0} details: {1}", status, description);
    return {status, std::move(description)};
}

bool ShopPlayerStorage::HasPurchasedOnce() {
    return Preferences::GetInt(HasPurchasedOnceKey) == 1;
}

void ShopPlayerStorage::SetHasPurchasedOnce(bool value) {
    Preferences::SetInt(HasPurchasedOnceKey, value ? 1 : 0);
}

double ShopPlayerStorage::TotalPaycheck() {
    return Preferences::GetInt(TotalPaycheckKey);
}

// The negated test turns away NaN as well as zero and negative prices. The sum is rounded at each
// call: a stored 10 and a price of 4.99 leave 15, and the next price is added to that 15.
void ShopPlayerStorage::AddToTotalPaycheck(double price) {
    if (!(price > 0))
        return;
    // Rounds half to even, and stops at the end of a count.
    Preferences::SetInt(TotalPaycheckKey, RoundToInt(TotalPaycheck() + price));
}

double ShopPlayerStorage::PeriodPaycheck() {
    return Preferences::GetInt(PeriodPaycheckKey);
}

}
