#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::Notifications {

/// Suggests allowing notifications, and keeps the game's own switch for them.
class NotificationsSuggestion : public virtual Object {
public:
    virtual bool CanShowNotificationSuggestion() = 0;
    /// Answers whether it was shown.
    virtual Task<bool> TryShowNotificationPopup() = 0;

    virtual bool CheckNotificationPermission() = 0;
    virtual void SetGameNotificationEnabled(bool) = 0;
    /// Whether the device has yet to show its own prompt.
    virtual bool IsNeedRequestNotification() = 0;
    virtual Task<> TryRequestNotificationPermission() = 0;
    virtual Task<> OpenNotificationSettingsPopup() = 0;
};

class NotificationsPermission : public virtual Object {
public:
    /// While they are not, the settings have no switch for them.
    virtual bool AreNotificationsSupported() const = 0;
    virtual bool CheckNotificationsAllowed() = 0;
};

}
