#pragma once

#include "core/extensions/container_extensions.h"
#include "puzzle/api/level_types.h"
#include "runtime/task.h"

/// There is no star box yet: no goal is ever reached.
namespace Pelagrin::Game::Features::StarBox {

class IStarBoxConfigService : public virtual Object {
public:
    /// The stars of a won level.
    virtual int CurrentStars(::Mahjong::API::LevelDifficulty) const { return 0; }
};

class StarBoxRule : public virtual Object {
public:
    virtual Task<> StartFlow(CancellationToken) { return {}; }
    virtual bool CanClaimReward() { return false; }
    virtual Task<> TryCompleteIteration() { return {}; }
    virtual Task<> UpdateProgressBar(CancellationToken, bool withStarsAnimation, bool setToZeroBeforeAnimation) {
        return {};
    }
};

struct StarBoxInstaller {
    static void Install(Container& container) {
        InstallService<IStarBoxConfigService>(container);
        InstallService<StarBoxRule>(container);
    }
};

}
