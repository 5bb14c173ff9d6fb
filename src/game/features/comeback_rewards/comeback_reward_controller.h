#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::ComebackRewards {

/// One check for a gift to a player who has come back.
class ComebackRewardController : public virtual Object {
public:
    virtual Task<> Setup() = 0;
};

class ComebackRewardFactory : public virtual Object {
public:
    virtual Ref<ComebackRewardController> Create() = 0;
};

}
