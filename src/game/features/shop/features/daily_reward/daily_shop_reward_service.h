#pragma once

#include "game/features/shop/daily_shop_reward.h"
#include "runtime/inject.h"

namespace Mahjong::API {
class IBoosterProgress;
}
namespace Pelagrin::Game::Services {
class IAnalyticsService;
class IContextAnalytics;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ICoinProgress;
class IHealthProgress;
class DailyShopRewardProgress;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;
class IShopConfigService;

/// Keeps each reward's state under its own preference, mirrored into the player's progress, which replaces it when
/// it is loaded from the server. Cooldowns count in universal time from a stored start; the day turns in local time.
class DailyShopReward final : public IDailyShopReward, public IDisposable {
public:
    static constexpr const char* RewardKey = "DailyRewardsKey";
    static constexpr const char* CooldownStartKey = "DailyShopReward-";
    static constexpr const char* LastResetDateKey = "DailyRewardLastResetDate";

    void Initialize() override;
    const std::vector<Core::Data::DailyShopRewardData>& GetDailyRewards() const override { return _rewards; }
    const Core::Data::DailyShopRewardData* GetCurrentDailyReward() override;
    int GetShopPartialPosition() const override;
    TimeSpan GetLeftTime(int index) override;
    bool HaveAvailableReward() override;
    void MarkChecked() override;
    void SaveData() override;
    void MarkClaimed(int level, int index) override;
    void UpdateData() override;
    void Reset() override;
    void Dispose() override;

    /// Seconds since the reward's cooldown started, starting it now when it has no start yet; 0 unless it waits.
    static double ElapsedCooldown(const Core::Data::DailyShopRewardData& reward);

private:
    bool IsValidIndex(int index) const;
    std::optional<Core::Data::DailyShopRewardData> SavedCopy(int index) const;
    void Save(const Core::Data::DailyShopRewardData& reward, bool notify);
    void RestorePreferences(const std::optional<std::vector<Core::Data::DailyShopRewardData>>& list);
    /// The local date of the check before this one, and today's from now on.
    DateTime DayMark();
    void CheckDay();
    void RestartExpiryTimer();
    void Credit(const Core::Data::DailyShopRewardData& reward);

    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<IShopService> _shopService;
    Inject<IShopConfigService> _shopConfigService;
    Inject<::Mahjong::API::IBoosterProgress> _boosterProgress;
    Inject<ProgressSystem::DailyShopRewardProgress> _progress;
    Inject<IDailyShopRewardAnalytics> _analytics;

    std::vector<Core::Data::DailyShopRewardData> _rewards;
    DisposableGroup _resetGroup;
    DisposableGroup _timerGroup;
    bool _listensToProgress = false;
};

class DailyShopRewardAnalytics final : public IDailyShopRewardAnalytics {
public:
    void TrackClaimedAnalytics(const Core::Data::DailyShopRewardData& reward) override;
    void TryTrackAvailableAnalytics(const Core::Data::DailyShopRewardData& reward) override;
    void TrackDailyRewardUnlocked() override;
    void SetupNextRewardAfterClaim(Core::Data::DailyShopRewardData reward, double seconds) override;
    void TryTrackAvailableOnStart(const Core::Data::DailyShopRewardData& reward) override;

private:
    void TrackAvailableLater();

    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Subscription _pending;
    Core::Data::DailyShopRewardData _pendingReward;
};

}
