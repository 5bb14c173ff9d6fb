/*
 * Declares the ads service, which chooses between the SDK's own ads, the placeholder popup and no
 * ad at all, and notes what was shown for debugging.
 */
#pragma once

#include "core/services/ads_service.h"
#include "core/views/view_service.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/shop/no_ads_service.h"
#include "game/services/analytics/analytics_debug_log.h"
#include "platform/quenzel_ads.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {

/// Shows the SDK's advertisements, or the placeholder popup where it has none.
class AdsService final : public Core::Services::IAdsService {
public:
    bool IsRewardedAvailable(const std::string& place) const override { return _sdk->IsRewardedAvailable(place); }
    Task<bool> ShowRewarded(std::string place) override;
    Task<bool> ShowInterstitial(std::string place) override;
    Task<> AwaitUntilRewardLoaded(std::string rewardPlace, CancellationToken token) override;

private:
    // Answers with the result that the popup leaves in the input object, so that object has to
    // outlive the popup.
    Task<bool> ShowPlaceholder(bool isRewarded);
    void LogInterstitial(const std::string& place, bool result) const;

    Inject<Platform::IQuenzelAds> _sdk;
    Inject<Core::ViewSystem::IViewService> _viewService;
    // Asked for interstitials only, so rewarded ads still play while it is active. The debug
    // switch below covers both kinds.
    Inject<Features::Shop::INoAdsService> _noAdsService;
    Inject<Features::InGameDebug::IDebugNoAdsService> _debugNoAdsService;
    Inject<Features::InGameDebug::IUserDebugService> _userDebugService;
    AnalyticsDebugLog _debugLog;
};

}
