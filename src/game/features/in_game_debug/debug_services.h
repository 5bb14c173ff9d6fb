#pragma once

#include "runtime/object.h"

#include <string>

/// What the rest of the game asks of the debug console.
namespace Pelagrin::Game::Features::InGameDebug {

/// Lets a developer switch advertisements off: while it is active, every advertisement counts as watched.
class IDebugNoAdsService : public virtual Object {
public:
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
};

class IUserDebugService : public virtual Object {
public:
    /// Restarts the countdown to the next interstitial advertisement.
    virtual void AdsShowed() = 0;
    virtual void RequestNotificationToken() = 0;
    /// Empty while the device has none.
    virtual std::string GetNotificationToken() const = 0;
    /// Seconds until an interstitial may be shown again; below zero once that time is over.
    virtual int TimeRemaining() const = 0;
};

class IAutoPlayer : public virtual Object {
public:
    virtual bool IsAutoPlayer() const = 0;
    virtual void SetAutoPlayer(bool active) = 0;
};

}
