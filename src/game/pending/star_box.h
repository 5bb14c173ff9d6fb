#pragma once

#include "runtime/task.h"

/// There is no star box yet: no goal is ever reached.
namespace Pelagrin::Game::Features::StarBox {

class StarBoxRule : public virtual Object {
public:
    virtual bool CanClaimReward() { return false; }
    virtual Task<> TryCompleteIteration() { return {}; }
    virtual Task<> UpdateProgressBar(CancellationToken, bool withStarsAnimation, bool setToZeroBeforeAnimation) {
        return {};
    }
};

}
