#pragma once

#include "platform/local_notifications.h"
#include "runtime/task.h"

#include <map>

namespace Pelagrin::Platform {

/// A desktop shows no notifications: the schedule is kept as a list that tests and the driver read. The permission is
/// kept among the preferences, as a device keeps it across starts, and a request or a visit to the settings takes
/// `Answer` a frame later.
class DesktopNotifications final : public ILocalNotifications {
public:
    static constexpr const char* PermissionKey = "desktop_notification_permission";

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override { _scheduled.erase(id); }
    void CancelAll() override { _scheduled.clear(); }

    NotificationPermissionStatus PermissionStatus() const override;
    void RequestPermission() override;
    void OpenSettings() override;
    std::string AndroidRelease() const override { return Release; }

    const std::map<int, LocalNotification>& Scheduled() const { return _scheduled; }
    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    void SetPermissionStatus(NotificationPermissionStatus status);

    /// What the player answers the prompt, or does in the device's settings.
    NotificationPermissionStatus Answer = NotificationPermissionStatus::Allowed;
    std::string Release;

private:
    Task<> Settle(bool throughSettings);

    std::vector<NotificationChannel> _channels;
    std::map<int, LocalNotification> _scheduled;
    int _nextId = 1;
    bool _pending = false;
};

}
