/*
 * Takes a reward badge through the loading of its advertisement: it turns to loading, waits for
 * the ads service, then returns to its default state. The free function creates the waiting object
 * through the badge and does not await the task.
 */
#include "core/views/await_rewarded.h"

namespace Pelagrin::Core::ViewSystem {

Task<> AwaitRewarded::AwaitRewardedBadgeLoaded(Handle<IRewardBadge> badge, std::string rewardId, CancellationToken ct) {
    try {
        badge->SetStatus(BadgeStatus::Loading);
        co_await _adsService->AwaitUntilRewardLoaded(rewardId, ct);
        // The badge may have been destroyed during the wait, so its handle is tested before use.
        if (badge)
            badge->SetStatus(BadgeStatus::Default);
    } catch (const std::exception&) {
        // The badge only informs: nobody's flow depends on it.
    }
}

void RewardBadgeExtensions::AnimateRewardStatus(Borrowed<IRewardBadge> badge,
                                                Borrowed<Services::IAdsService> adsService, std::string placeId,
                                                CancellationToken token) {
    badge->New<AwaitRewarded>(adsService.Get())
        ->AwaitRewardedBadgeLoaded(badge.Get(), std::move(placeId), std::move(token));
}

}
