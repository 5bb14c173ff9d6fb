#pragma once

#include "runtime/task.h"

/// There is no gift for coming back yet.
namespace Pelagrin::Game::Features::ComebackRewards {

class ComebackRewardController : public virtual Object {
public:
    virtual Task<> Setup() { return {}; }
};

class ComebackRewardFactory : public virtual Object {
public:
    virtual Ref<ComebackRewardController> Create() { return New<ComebackRewardController>(); }
};

}
