/*
 * An interface for the rule of a solo event: all its members are pure virtual, so implementers
 * supply every step.
 */
#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::Events {

class SoloBasicEventRule : public virtual Object {
public:
    virtual bool CanGiveEventRewardOrShowPopup() = 0;
    virtual Task<> TryShowSoloEvent(CancellationToken) = 0;
    virtual Task<> TryAnimateResources(CancellationToken) = 0;
    virtual void UpdateProgressAfterSkip() = 0;
};

}
