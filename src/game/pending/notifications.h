#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/task.h"

/// The game sends no notifications yet, so it never suggests allowing them.
namespace Pelagrin::Game::Features::Notifications {

class NotificationsSuggestion : public virtual Object {
public:
    virtual bool CanShowNotificationSuggestion() { return false; }
    /// Answers whether it was shown.
    virtual Task<bool> TryShowNotificationPopup() { return FromResult(false); }

    virtual bool CheckNotificationPermission() { return false; }
    virtual void SetGameNotificationEnabled(bool) {}
    /// Whether the device has yet to show its own prompt.
    virtual bool IsNeedRequestNotification() { return true; }
    virtual Task<> TryRequestNotificationPermission() { return {}; }
    virtual Task<> OpenNotificationSettingsPopup() { return {}; }
};

class NotificationsPermission : public virtual Object {
public:
    /// While they are not, the settings have no switch for them.
    virtual bool AreNotificationsSupported() const { return false; }
    virtual bool CheckNotificationsAllowed() { return false; }
};

struct NotificationInstallers {
    static void Install(Container& container) {
        InstallService<NotificationsSuggestion>(container);
        InstallService<NotificationsPermission>(container);
    }
};

}
