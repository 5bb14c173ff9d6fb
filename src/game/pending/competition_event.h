#pragma once

#include "runtime/task.h"

/// No competition runs yet.
namespace Pelagrin::Game::Features::Events {

class CompetitionEventRule : public virtual Object {
public:
    virtual bool CanGiveStartReward() { return false; }
    virtual Task<> TryShowEvent() { return {}; }
    virtual Task<> TryShowResult() { return {}; }
    virtual void UpdateButtonProgressBarAfterSkip() {}
};

}
