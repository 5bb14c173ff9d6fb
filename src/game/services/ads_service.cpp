/*
 * Shows rewarded and interstitial ads and turns the SDK's close callbacks into results that a
 * caller can await. Both kinds first pass the checks that skip ads, then use the placeholder popup
 * if the SDK wants it, and otherwise go to the SDK itself.
 */
#include "game/services/ads_service.h"

#include "core/logging/log.h"
#include "game/installers/installer_registry.h"
#include "game/popups/fake_ads/fake_ads_popup.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Services {

Task<bool> AdsService::ShowRewarded(std::string place) {
    // With ads switched off for debugging the answer is true, as for an ad whose reward was
    // earned.
    if (_debugNoAdsService->IsActive())
        co_return true;
    if (_sdk->WantsFakeAdsPopup())
        co_return co_await ShowPlaceholder(true);

    Log::Ads::Info("Rewarded started, place: {0}", place);
    // The callback holds its own copy of the completion source and completes it with whether the
    // reward was earned, which resumes the co_await below.
    CompletionSource<bool> closed;
    _sdk->ShowRewarded(place, {this, [closed](bool earned) { closed.TrySet(earned); }});
    _userDebugService->AdsShowed();
    _debugLog.LogEvent({.Name = "show_rewarded", .Parameters = {place}});
    co_return co_await closed;
}

Task<bool> AdsService::ShowInterstitial(std::string place) {
    if (_noAdsService->IsActive() || _debugNoAdsService->IsActive())
        co_return true;
    if (_sdk->WantsFakeAdsPopup()) {
        const bool watched = co_await ShowPlaceholder(false);
        LogInterstitial(place, watched);
        co_return watched;
    }

    Log::Ads::Info("Interstitial started, place: {0}", place);
    CompletionSource<> closed;
    const bool shown = _sdk->ShowInterstitial(place, {this, [closed] { closed.TrySet(); }});
    LogInterstitial(place, shown);
    // Only an ad that started is waited for; if the SDK refuses, the method returns false without
    // waiting for a close.
    if (shown) {
        _userDebugService->AdsShowed();
        co_await closed;
    }
    Log::Ads::Info("Interstitial ended");
    co_return shown;
}

Task<> AdsService::AwaitUntilRewardLoaded(std::string rewardPlace, CancellationToken token) {
    constexpr float PollSeconds = 0.5f;
    // An ad that is ready ends the wait without a delay. Otherwise the check repeats every half
    // second, with no limit of its own but the token.
    while (!IsRewardedAvailable(rewardPlace))
        co_await Delay(PollSeconds, token);
}

Task<bool> AdsService::ShowPlaceholder(bool isRewarded) {
    auto input = Make<Popups::FakeAdsInput>();
    input->IsRewarded = isRewarded;
    co_await _viewService->Show<Popups::IFakeAdsPopupView>(input);
    _userDebugService->AdsShowed();
    co_return input->Result;
}

void AdsService::LogInterstitial(const std::string& place, bool result) const {
    _debugLog.LogEvent({.Name = "show_interstitial", .Parameters = {place, FormatValue(result)}});
}

REGISTER_SERVICE(GlobalServices, AdsService);

}
