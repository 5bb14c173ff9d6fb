/*
 * Keeps channels and scheduled notifications in memory and imitates the permission prompt. A
 * request or a settings visit runs Settle, which waits a frame and then stores Answer through
 * SetPermissionStatus. Meanwhile PermissionStatus puts a pending request ahead of the stored
 * value.
 */
#include "platform/desktop/desktop_notifications.h"

#include "engine/engine.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"

namespace Pelagrin::Platform {

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // Registering a known Id again replaces the channel and moves it to the end.
    std::erase_if(_channels, [&](const NotificationChannel& known) { return known.Id == channel.Id; });
    _channels.push_back(channel);
}

int DesktopNotifications::Schedule(const LocalNotification& notification) {
    _scheduled.emplace(_nextId, notification);
    return _nextId++;
}

NotificationPermissionStatus DesktopNotifications::PermissionStatus() const {
    if (_pending)
        return NotificationPermissionStatus::RequestPending;
    return static_cast<NotificationPermissionStatus>(Preferences::GetInt(PermissionKey, 0));
}

void DesktopNotifications::SetPermissionStatus(NotificationPermissionStatus status) {
    Preferences::SetInt(PermissionKey, static_cast<int>(status));
}

void DesktopNotifications::RequestPermission() {
    if (!_pending)
        Settle(false);
}

void DesktopNotifications::OpenSettings() {
    Settle(true);
}

Task<> DesktopNotifications::Settle(bool throughSettings) {
    _pending = !throughSettings;
    // A settings visit takes the focus away and gives it back only after the new status is stored,
    // so focus listeners read the fresh answer.
    if (throughSettings)
        Engine::OnFocusChanged().Invoke(false);
    co_await NextFrame();
    _pending = false;
    SetPermissionStatus(Answer);
    if (throughSettings)
        Engine::OnFocusChanged().Invoke(true);
}

}
