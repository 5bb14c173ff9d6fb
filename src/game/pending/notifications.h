#pragma once

#include "runtime/task.h"

/// The game sends no notifications yet, so it never suggests allowing them.
namespace Pelagrin::Game::Features::Notifications {

class NotificationsSuggestion : public virtual Object {
public:
    virtual bool CanShowNotificationSuggestion() { return false; }
    /// Answers whether it was shown.
    virtual Task<bool> TryShowNotificationPopup() { return FromResult(false); }
};

}
