#pragma once

#include "core/views/view.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Notifications {

/// Suggests allowing notifications, and keeps the game's own switch for them.
class NotificationsSuggestion : public virtual Object {
public:
    virtual bool CanShowNotificationSuggestion() = 0;
    /// Answers whether it was shown and accepted.
    virtual Task<bool> TryShowNotificationPopup() = 0;
    /// Once, from the story: the device's prompt, after the game's own popups on an old device.
    virtual Task<bool> TryShowSystemNotificationPopup() = 0;
    /// Once, after a repair, for a player who had played on before notifications were asked about.
    virtual Task<bool> TryShowNotificationPopupForOldPlayer() = 0;

    virtual bool CheckNotificationPermission() = 0;
    virtual void SetGameNotificationEnabled(bool) = 0;
    /// Whether the device has yet to show its own prompt.
    virtual bool IsNeedRequestNotification() = 0;
    virtual Task<bool> TryRequestNotificationPermission() = 0;
    virtual Task<> OpenNotificationSettingsPopup() = 0;
};

/// The device's permission and the game's switch: notifications are sent only while both are on.
class NotificationsPermission : public virtual Object {
public:
    /// While they are not, the settings have no switch for them.
    virtual bool AreNotificationsSupported() const = 0;
    virtual bool CheckNotificationsAllowed() = 0;
    /// The device's permission, which it also stores.
    virtual bool CheckNotificationPermission() = 0;
    virtual void SetGameNotificationEnabled(bool enabled) = 0;
    /// Both end with whether the permission is granted.
    virtual Task<bool> OpenDeviceNotificationSettings() = 0;
    virtual Task<bool> RequestNotificationPermission() = 0;
};

/// Each carries the player's answer back to whoever showed the popup.
class NotificationsSuggestionPopupInput final : public Object {
public:
    bool Result = false;
};
class NotificationsPermissionPopupInput final : public Object {
public:
    bool Result = false;
};

/// Offers notifications: allow, or later.
class INotificationsSuggestionsPopupView : public IView<NotificationsSuggestionPopupInput> {
public:
    Event<bool> OnPopupResult;
};

/// Comes before the device's settings: go on there, or not.
class INotificationsPermissionPopupView : public IView<NotificationsPermissionPopupInput> {
public:
    Event<> OnAccessButtonClicked;
    Event<> OnExitButtonClicked;
};

struct NotificationInstallers {
    static void Install(Container& container);
};

/// The permission, the game's switch and the popups that suggest them; part of `NotificationInstallers`.
struct NotificationsSuggestionInstaller {
    static void Install(Container& container);
};

}
