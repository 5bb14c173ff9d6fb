#pragma once

#include "puzzle/api/level_types.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::StarBox {

class IStarBoxConfigService : public virtual Object {
public:
    /// The stars of a won level.
    virtual int CurrentStars(::Mahjong::API::LevelDifficulty) const = 0;
};

/// Fills the star box with the stars of won levels, and opens it when its goal is reached.
class StarBoxRule : public virtual Object {
public:
    virtual Task<> StartFlow(CancellationToken) = 0;
    virtual bool CanClaimReward() = 0;
    virtual Task<> TryCompleteIteration() = 0;
    virtual Task<> UpdateProgressBar(CancellationToken, bool withStarsAnimation, bool setToZeroBeforeAnimation) = 0;
};

}
