/*
 * Declares the source of the progress context that accompanies analytics events, and of the
 * booster counts that MahjongAnalyticService adds when a level is completed or failed. Both public
 * methods are const and share the progress records injected below.
 */
#pragma once

#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/services/analytics/analytics_types.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "kits/building/quest_progress.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game::Services {

/// It always describes the default story, whichever is being played.
class ContextAnalytics final : public IContextAnalytics {
public:
    // Default arguments come from the static type of the call, so FeatureAnalytics can omit both
    // through IContextAnalytics, while a call through this class must pass both.
    AnalyticsContext GetProgressContext(bool addHealth, std::optional<std::string> soloEventId) const override;
    BoosterCounts GetBoostersCount() const override;

private:
    AnalyticsContext Gather(bool addHealth, const std::optional<std::string>& soloEventId) const;

    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;
    Inject<Features::ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<Mahjong::API::IBoosterProgress> _boosterProgress;
    Inject<Features::ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<Features::ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    // These last four are tied to the default story. JourneyAnalyticService uses the provider
    // types instead, so an event's own number and its context can come from different sources.
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _storyDefaultQuestProgress;
    Inject<ContentSerialNumberDefault> _contentSerialNumberDefault;
    Inject<Features::ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;
    Inject<Features::ProgressSystem::IStoryDefaultChapterProgress> _storyDefaultChapterProgress;
};

}
