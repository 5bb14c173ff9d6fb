#pragma once

#include "core/services/ads_service.h"
#include "core/views/reward_badge.h"

namespace Pelagrin::Core::ViewSystem {

/// Shows a badge as loading until its advertisement is ready.
class AwaitRewarded final : public Object {
public:
    explicit AwaitRewarded(Ref<Services::IAdsService> adsService) : _adsService(std::move(adsService)) {}

    /// Never fails: a wait that is cancelled leaves the badge as it is.
    Task<> AwaitRewardedBadgeLoaded(Handle<IRewardBadge> badge, std::string rewardId, CancellationToken ct);

private:
    Ref<Services::IAdsService> _adsService;
};

inline namespace RewardBadgeExtensions {

/// Starts that wait, in the badge's scope, and returns.
void AnimateRewardStatus(Borrowed<IRewardBadge> badge, Borrowed<Services::IAdsService> adsService, std::string placeId,
                         CancellationToken token);

}

}
