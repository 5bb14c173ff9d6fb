#pragma once

#include "runtime/object.h"

/// There is no debug console yet: all its switches are off.
namespace Pelagrin::Game::Features::InGameDebug {

struct InGameDebugConfig {
    /// Other builds always have the console.
    bool IsProduction = true;
};

struct InGameDebugInstaller {
    static void Install(Container&, const InGameDebugConfig&) {}
};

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
