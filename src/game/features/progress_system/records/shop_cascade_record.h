/*
 * Declares the record behind the shop's spending levels. Its level query is not const: asking may
 * close a period, reset the sum and write keys, while GetRawData merely reads them.
 */
#pragma once

#include "core/services/cascade_provider.h"
#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/shop_progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class INorvaConfigService;
}

namespace Pelagrin::Game::Features::ProgressSystem {

/// Keeps its state in three preference keys, from which its model is built on demand.
class ShopCascadeProgress final : public ProgressRecord,
                                  public IShopCascadeProgress,
                                  public Core::Services::ICascadeProvider {
public:
    static constexpr auto TRACKING_KEY = "paycheck_tracking";
    static constexpr auto PERIOD_PAY_CHECK_KEY = "paycheck_period_value";
    static constexpr auto CURRENT_CASCADE_LEVEL_KEY = "current_cascade_level";
    // Acts both as the sum beyond which a period ends early and as the upper bound of levels 1 and
    // 2.
    static constexpr int SWITCH_TO_LAST_LEVEL_PAYCHECK = 50;

    ShopCascadeProgress();

    TimeSpan DefaultTrackPaycheckPeriod() const override { return _trackingPeriod; }
    int GetCascadeLevel() override;
    ShopCascadeModel GetRawData() const override;
    void UpdateCascadeSystem(double boughItemPrice) override;
    TimeSpan GetTrackingPeriodPassedTime() const override;

    ProgressValue GetData() override { return ProgressValue(GetRawData()); }
    // Does nothing, so level, sum and period start survive a reset.
    void ClearData() override {}

private:
    /// The paychecks that earn a level: from the minimum, and below the maximum.
    struct CascadeLevelRangeData {
        int MinPaycheckValue = 0;
        int MaxPaycheckValue = 0;
    };

    // A level outside 1 to 3 gets the range 0 to 0.
    CascadeLevelRangeData RangeOf(int level) const;
    int LevelAfterPeriod(int level, int paycheck) const;
    void Take(const ProgressValue& data, bool notify) override;

    Inject<Core::Services::INorvaConfigService> _configService;
    // Stays in force unless the config gives a positive number of minutes.
    TimeSpan _trackingPeriod = TimeSpan::FromDays(7);
    int _secondLevelMinPaycheck = 0;
    int _thirdLevelMinPaycheck = 0;
};

}
