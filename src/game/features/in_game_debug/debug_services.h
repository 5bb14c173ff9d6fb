#pragma once

#include "runtime/object.h"

/// What the rest of the game asks of the debug console.
namespace Pelagrin::Game::Features::InGameDebug {

class IDebugNoAdsService : public virtual Object {
public:
    virtual bool IsActive() const = 0;
};

class IUserDebugService : public virtual Object {
public:
    /// Restarts the countdown to the debug panel.
    virtual void AdsShowed() = 0;
};

class IAutoPlayer : public virtual Object {
public:
    virtual bool IaAutoPlayer() const = 0;
};

}
