/*
 * Snapshots the player's progress as text values under fixed keys, for attaching to analytics
 * events. GetProgressContext wraps Gather, which reads the injected progress services and builds
 * the whole map in one expression, so an exception from a single read gives an empty context, not
 * a partial one.
 */
#include "game/services/analytics/context_analytics.h"

#include "core/logging/log.h"
#include "game/installers/installer_registry.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "game/services/network_connection.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Services {

using enum Mahjong::API::BoosterType;

AnalyticsContext ContextAnalytics::GetProgressContext(bool addHealth, std::optional<std::string> soloEventId) const {
    try {
        return Gather(addHealth, soloEventId);
    } catch (const std::exception& error) {
        Log::Game::Error("Context analytic: {0}", error);
        return {};
    }
}

BoosterCounts ContextAnalytics::GetBoostersCount() const {
    BoosterCounts counts;
    // Gather looks up each of these four types with at, so the list has to keep covering them.
    for (const auto type : {Bomb, Boomerang, Glove, Shuffle})
        counts[type] = _boosterProgress->GetBoostersCount(type).Count;
    return counts;
}

// With addHealth, 4 hearts are reported as 5. A given soloEventId replaces only the solo_event
// entry; stage still comes from the current solo progress, with index 0 shown as 1 and the
// addition saturating at the top of the range. Chapter and quest entries use the default story's
// services.
AnalyticsContext ContextAnalytics::Gather(bool addHealth, const std::optional<std::string>& soloEventId) const {
    const BoosterCounts boosters = GetBoostersCount();
    const std::string questId = _storyDefaultQuestProgress->ProgressData()->CurrentQuestId;
    return {
        {"hearts", FormatValue(_healthProgress->GetHealthStatus(false).Hearts + (addHealth ? 1 : 0))},
        {"gold", FormatValue(_coinProgress->GetCoins())},
        {"gloves", FormatValue(boosters.at(Glove))},
        {"boomerangs", FormatValue(boosters.at(Boomerang))},
        {"fans", FormatValue(boosters.at(Shuffle))},
        {"bombs", FormatValue(boosters.at(Bomb))},
        {"chapter", _contentSerialNumberDefault->GetChapterSerialString(_storyDefaultChapterProgress->GetChapter())},
        {"quest", questId},
        {"repair", _storyDefaultRoadmapProgress->GetLastVisitedBuildingStage()->Id},
        {"quest_no", FormatValue(_contentSerialNumberDefault->GetCurrentQuestNumber(questId))},
        {"online", FormatValue(NetworkConnection::IsReachable())},
        {"energy", FormatValue(_energyProgress->GetEnergy())},
        {"solo_event", soloEventId.value_or(_soloBasicEventProgress->GetEventId())},
        {"stage", FormatValue(Saturating::Add(_soloBasicEventProgress->GetStageIndex(), 1))},
        {"competition", _competitionEventProgress->GetEventId()},
        {"comp_place", FormatValue(_competitionEventProgress->GetLeaderboardPosition())},
        {"points", FormatValue(_competitionEventProgress->GetLeaderboardData()->PointsCount)},
    };
}

REGISTER_SERVICE(LocalServices, ContextAnalytics);
REGISTER_SERVICE(LocalServices, AdAnalyticService);

}
