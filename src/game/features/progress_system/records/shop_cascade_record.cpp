/*
 * Sorts the player into shop levels 1 to 3 by what is spent within a tracking period. Purchases
 * enter through UpdateCascadeSystem, which adds them to a running sum. GetCascadeLevel closes the
 * period when its time is up or the sum passes the limit, then moves the level, empties the sum
 * and restarts the clock. The period length and the minimums for levels 2 and 3 are read from the
 * shop config at construction.
 */
#include "game/features/progress_system/records/shop_cascade_record.h"

#include "core/data/remote/shop_config.h"
#include "core/services/norva_config_service.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

constexpr int FirstLevelMinPaycheck = 20;

}

ShopCascadeProgress::ShopCascadeProgress() : ProgressRecord(Core::Data::ProgressType::ShopCascade) {
    const Core::Data::CascadeConfig& config = _configService->GetShopConfig().CascadeConfig;
    // Zero or a negative length keeps the default of seven days.
    if (config.TrackingPeriodMinutes > 0)
        _trackingPeriod = TimeSpan::FromMinutes(config.TrackingPeriodMinutes);
    _secondLevelMinPaycheck = config.SecondLevelMinPaycheck;
    _thirdLevelMinPaycheck = config.ThirdLevelMinPaycheck;
}

int ShopCascadeProgress::GetCascadeLevel() {
    int level = Preferences::GetInt(CURRENT_CASCADE_LEVEL_KEY, 1);
    const int paycheck = Preferences::GetInt(PERIOD_PAY_CHECK_KEY);
    // A sum above 50 closes the period early, while exactly 50 waits for the time to run out. One
    // call closes one period, however many have gone by.
    if (paycheck > SWITCH_TO_LAST_LEVEL_PAYCHECK || GetTrackingPeriodPassedTime() > _trackingPeriod) {
        level = LevelAfterPeriod(level, paycheck);
        Preferences::SetInt(PERIOD_PAY_CHECK_KEY, 0);
        SavedValue::WriteDate(TRACKING_KEY, GameClock::UtcNow());
    }
    if (level > 0)
        Preferences::SetInt(CURRENT_CASCADE_LEVEL_KEY, level);
    SaveProgress();
    return level;
}

ShopCascadeProgress::CascadeLevelRangeData ShopCascadeProgress::RangeOf(int level) const {
    switch (level) {
    case 1:
        return {FirstLevelMinPaycheck, SWITCH_TO_LAST_LEVEL_PAYCHECK};
    case 2:
        return {_secondLevelMinPaycheck, SWITCH_TO_LAST_LEVEL_PAYCHECK};
    case 3:
        return {_thirdLevelMinPaycheck, INT32_MAX};
    default:
        return {};
    }
}

// From level 1, a sum of 60 jumps to 3, 25 gives 2 and 10 stays at 1. Level 2 rises to 3, stays,
// or falls to 1; level 3 stays or falls to 2, so a drop is one step at a time.
int ShopCascadeProgress::LevelAfterPeriod(int level, int paycheck) const {
    const CascadeLevelRangeData range = RangeOf(level);
    if (paycheck >= range.MaxPaycheckValue)
        return level == 1 ? 3 : std::min(level, 2) + 1;
    if (paycheck >= range.MinPaycheckValue)
        return std::max(level, 2);
    return std::max(level, 2) - 1;
}

ShopCascadeModel ShopCascadeProgress::GetRawData() const {
    ShopCascadeModel model{.PeriodPayCheck = Preferences::GetInt(PERIOD_PAY_CHECK_KEY),
                           .CurrentCascadeLevel = Preferences::GetInt(CURRENT_CASCADE_LEVEL_KEY)};
    if (const std::optional<DateTime> start = SavedValue::ReadDate(TRACKING_KEY)) {
        model.HasStartedTracking = true;
        model.TrackingStartDate.emplace(*start);
    }
    return model;
}

void ShopCascadeProgress::UpdateCascadeSystem(double boughItemPrice) {
    if (!SavedValue::ReadDate(TRACKING_KEY))
        SavedValue::WriteDate(TRACKING_KEY, GameClock::UtcNow());
    // A period that has run out closes first, so that the purchase counts towards the next one.
    GetCascadeLevel();
    // The sum is rounded at each purchase: 12 + 4.99 is stored as 17. If it now passes the limit,
    // the level moves at the next GetCascadeLevel.
    Preferences::SetInt(PERIOD_PAY_CHECK_KEY, RoundToInt(Preferences::GetInt(PERIOD_PAY_CHECK_KEY) + boughItemPrice));
    SaveProgress();
}

TimeSpan ShopCascadeProgress::GetTrackingPeriodPassedTime() const {
    const DateTime now = GameClock::UtcNow();
    // Without a start date no time has passed, so the period can't run out.
    const DateTime start = SavedValue::ReadDate(TRACKING_KEY).value_or(now);
    // Takes the distance in either direction, so a clock set back to before the start counts as
    // time passed too.
    return std::max(now - start, start - now);
}

void ShopCascadeProgress::Take(const ProgressValue& data, bool) {
    const auto model = data.As<ShopCascadeModel>();
    SavedValue::RestoreInt(PERIOD_PAY_CHECK_KEY, model.PeriodPayCheck);
    if (model.HasStartedTracking && model.TrackingStartDate &&
        SavedValue::ReadDate(TRACKING_KEY) != model.TrackingStartDate->Data)
        SavedValue::WriteDate(TRACKING_KEY, model.TrackingStartDate->Data);
    // A level of zero or less is not taken over, and the stored one stays.
    if (model.CurrentCascadeLevel > 0) {
        SavedValue::RestoreInt(CURRENT_CASCADE_LEVEL_KEY, model.CurrentCascadeLevel);
        SaveProgress();
    }
}

}
