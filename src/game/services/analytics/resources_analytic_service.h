/*
 * Declares a listener that lives as long as the local container and reports resource changes. It
 * is driven by the records' events between Initialize and Dispose, not by calls from features.
 */
#pragma once

#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Reports coins, hearts and boosters as the progress records announce them.
class ResourcesAnalyticService final : public FeatureAnalytics, public IInitializable, public IDisposable {
public:
    void Initialize() override;
    /// The records outlive the local container, whose successor may start in this very frame.
    void Dispose() override { EndSubscriptions(); }

private:
    // These handlers are subscribed directly, so their parameters have to stay compatible with the
    // arguments of the events in the progress records.
    void TrackSoftIncome(const Core::Data::CurrencyData& data);
    void TrackSoftOutcome(const Core::Data::CurrencyData& data);
    void TrackHeartsReplenish(Core::Data::HeartsRestoreType type, int restoredCount);
    void TryTrackBoostersIncome(const std::string& boosterName, int receivedItemsCount, int boostersBeforeCount,
                                const std::string& source);
    std::string GetCurrentLevelType() const;

    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<Mahjong::API::IBoosterProgress> _boosterProgress;
    // Needed only for the level type in booster events; coins and hearts are reported without it.
    Inject<Mahjong::API::IMahjongSequenceManager> _mahjongSequenceManager;
};

}
