/*
 * Listens to the progress records for coins, hearts and boosters and passes their changes on to
 * the analytics service with the current context. Initialize connects the handlers, and nothing is
 * reported before it runs. Coins are forwarded as they come, while hearts and boosters are
 * filtered first.
 */
#include "game/services/analytics/resources_analytic_service.h"

#include "game/installers/installer_registry.h"
#include "game/services/analytics/norva_utils.h"

namespace Pelagrin::Game::Services {

void ResourcesAnalyticService::Initialize() {
    // Subscribing with `this` as the owner lets Dispose end all four subscriptions at once.
    _coinProgress->OnCoinsSpent.Subscribe(this, &ResourcesAnalyticService::TrackSoftOutcome);
    _coinProgress->OnCoinsReceived.Subscribe(this, &ResourcesAnalyticService::TrackSoftIncome);
    _healthProgress->OnHeartsRestored.Subscribe(this, &ResourcesAnalyticService::TrackHeartsReplenish);
    _boosterProgress->OnBoosterAdded.Subscribe(this, &ResourcesAnalyticService::TryTrackBoostersIncome);
}

void ResourcesAnalyticService::TrackSoftIncome(const Core::Data::CurrencyData& data) {
    _analyticsService->TrackSoftIncome(data, GetContext());
}

void ResourcesAnalyticService::TrackSoftOutcome(const Core::Data::CurrencyData& data) {
    _analyticsService->TrackSoftOutcome(data, GetContext());
}

void ResourcesAnalyticService::TrackHeartsReplenish(Core::Data::HeartsRestoreType type, int restoredCount) {
    // Restored hearts are reported only when the health status says that the free period is over.
    if (_healthProgress->GetHealthStatus(false).OutOfFreePeriod)
        _analyticsService->TrackHeartsReplenish(restoredCount, type, GetContext());
}

void ResourcesAnalyticService::TryTrackBoostersIncome(const std::string& boosterName, int receivedItemsCount,
                                                      int boostersBeforeCount, const std::string& source) {
    // A count of zero or less is dropped before the level type is looked up, so the sequence is
    // not touched for it.
    if (receivedItemsCount > 0)
        _analyticsService->TrackBoosterAdded(boosterName, receivedItemsCount, boostersBeforeCount,
                                             GetCurrentLevelType(), source, GetContext());
}

// The type belongs to the level that is current when the boosters arrive, whatever their source:
// "bonus" for a money-collecting level, otherwise "regular".
std::string ResourcesAnalyticService::GetCurrentLevelType() const {
    return NorvaUtils::GameModeToString(_mahjongSequenceManager->ActualSequence()->GetActualLevelInfo().GameModeType);
}

REGISTER_SERVICE(LocalServices, ResourcesAnalyticService);

}
