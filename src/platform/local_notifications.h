#pragma once

#include "runtime/date_time.h"
#include "runtime/serialization.h"

#include <string>

namespace Pelagrin::Platform {

ENUM(NotificationPermissionStatus, NotRequested = 0, Allowed = 1, Denied = 2, DeniedAndDontAskAgain = 3,
     RequestPending = 4, Blocked = 5);

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;

    FIELDS(Id, Name, Description);
};

/// One notification that the device shows at its time, on the local clock.
struct LocalNotification {
    std::string ChannelId;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    DateTime FireTime;

    FIELDS(ChannelId, Title, Text, SmallIcon, LargeIcon, FireTime);
};

/// The device's notifications for this app: its channels, its schedule and the player's permission.
class ILocalNotifications : public virtual Object {
public:
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Answers the device's id of the notification.
    virtual int Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;
    /// The scheduled ones, and those on show.
    virtual void CancelAll() = 0;

    virtual NotificationPermissionStatus PermissionStatus() const = 0;
    /// Shows the system's prompt where the device has one; the status is `RequestPending` until it is answered.
    virtual void RequestPermission() = 0;
    /// Leaves the game for the device's settings of the app's notifications: the game loses the focus, and gains it
    /// again when the player comes back.
    virtual void OpenSettings() = 0;
    /// The system's release, such as "12", on Android; empty elsewhere.
    virtual std::string AndroidRelease() const = 0;
};

}
