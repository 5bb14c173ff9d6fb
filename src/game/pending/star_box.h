/*
 * Keeps the star box idle: levels are worth no stars, no reward can be claimed, and the flow,
 * iteration and progress bar steps return empty tasks. The installer binds the config service and
 * the rule.
 */
#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/star_box/star_box_rule.h"

/// There is no star box yet: no goal is ever reached.
namespace Pelagrin::Game::Features::StarBox {

class PendingStarBoxConfigService final : public IStarBoxConfigService {
public:
    // Zero for whatever difficulty is passed, so adding it to a total leaves the total as it was.
    int CurrentStars(::Mahjong::API::LevelDifficulty) const override { return 0; }
};

class PendingStarBoxRule : public StarBoxRule {
public:
    Task<> StartFlow(CancellationToken) override { return {}; }
    bool CanClaimReward() override { return false; }
    Task<> TryCompleteIteration() override { return {}; }
    Task<> UpdateProgressBar(CancellationToken, bool, bool) override { return {}; }
};

struct PendingStarBoxInstaller {
    static void Install(Container& container) {
        InstallService<PendingStarBoxConfigService>(container);
        InstallService<PendingStarBoxRule>(container);
    }
};

}
