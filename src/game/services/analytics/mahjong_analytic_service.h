/*
 * Declares the puzzle's reporter of levels, stages and rewarded offers. The puzzle calls it
 * through IMahjongAnalyticService, and the base class supplies the analytics service and the
 * context.
 */
#pragma once

#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/level_services.h"

namespace Pelagrin::Game::Services {

class MahjongAnalyticService final : public FeatureAnalytics, public Mahjong::API::IMahjongAnalyticService {
public:
    using Payload = IAnalyticsService::Payload;
    using Result = IAnalyticsService::Result;
    using Stage = IAnalyticsService::Stage;

    void TrackRewardedOffer(const std::string& place) override;
    void TrackLevelStarted(Payload payload) override;
    void TrackLevelCompleted(Result result) override;
    void TrackLevelFailed(Result result) override;
    void TrackChunkStarted(Payload payload, Stage stage) override;
    void TrackChunkCompleted(Payload payload, Stage stage) override;
    void TrackChunkFailed(Payload payload, Stage stage) override;
    /* The interface has two methods for a rewarded offer; forwarding one to the other makes both
       send the same event. */
    void TrackRewardOffer(const std::string& place) override { TrackRewardedOffer(place); }

private:
    /* Both helpers are evaluated anew for each event, so a change of branch or totem during a
       level shows in the next event. */
    std::string GetProgressBranch() const;
    int GetTotemState() const;

    Inject<Mahjong::API::IMahjongSequenceManager> _mahjongSequenceManager;
    Inject<Mahjong::API::ILevelNumberProvider> _mahjongLevelService;
    /* These three may be unbound, so test each before use. */
    InjectOptional<Features::MegaBoosters::IMegaBoosterService> _megaBoosterService;
    InjectOptional<Mahjong::API::ISoloBasicEventScoreService> _soloBasicEventScoreService;
    InjectOptional<Mahjong::API::ICompetitionEventScoreService> _competitionEventScoreService;
};

}
