#pragma once

#include "runtime/object.h"

/// There is no debug console yet: all its switches are off.
namespace Pelagrin::Game::Features::InGameDebug {

class IDebugNoAdsService : public virtual Object {
public:
    virtual bool IsActive() const { return false; }
};

class IUserDebugService : public virtual Object {
public:
    /// Restarts the countdown to the debug panel.
    virtual void AdsShowed() {}
};

class IAutoPlayer : public virtual Object {
public:
    virtual bool IaAutoPlayer() const { return false; }
};

}
