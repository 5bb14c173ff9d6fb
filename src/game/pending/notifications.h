/*
 * Turns down whatever the game asks about notifications: the suggestion is not shown, permission
 * is reported as missing, and the requests and the settings popup do nothing. The installer binds
 * both classes in the container.
 */
#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/notifications/notifications_suggestion.h"

/// The game sends no notifications yet, so it never suggests allowing them.
namespace Pelagrin::Game::Features::Notifications {

class PendingNotificationsSuggestion final : public NotificationsSuggestion {
public:
    bool CanShowNotificationSuggestion() override { return false; }
    Task<bool> TryShowNotificationPopup() override { return FromResult(false); }
    bool CheckNotificationPermission() override { return false; }
    void SetGameNotificationEnabled(bool) override {}
    // The one query here that answers true, in step with CheckNotificationPermission answering
    // false. TryRequestNotificationPermission changes nothing, so the answer is still true
    // afterwards and must not serve as a loop condition.
    bool IsNeedRequestNotification() override { return true; }
    Task<> TryRequestNotificationPermission() override { return {}; }
    Task<> OpenNotificationSettingsPopup() override { return {}; }
};

class PendingNotificationsPermission final : public NotificationsPermission {
public:
    bool AreNotificationsSupported() const override { return false; }
    bool CheckNotificationsAllowed() override { return false; }
};

struct PendingNotificationInstallers {
    static void Install(Container& container) {
        InstallService<PendingNotificationsSuggestion>(container);
        InstallService<PendingNotificationsPermission>(container);
    }
};

}
