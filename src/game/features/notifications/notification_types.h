#pragma once

#include "runtime/collections.h"
#include "runtime/date_time.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::Notifications {

ENUM(NotificationType, HealthFull = 0, FlyingLightStart = 1, FlyingLightEnd = 2);

/// One notification to hand to the device.
struct GameNotificationData {
    std::string ChannelId;
    std::string ChannelName;
    /// Of two in one clock hour, the higher is sent.
    int Priority = 0;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    /// Local wall-clock time.
    DateTime FireTime;
    /// When what it announces ends: it is not sent from then on. The factories tell it on the game's local clock,
    /// the service on the device's universal one.
    std::optional<DateTime> Until;
};

/// The settings of one kind.
struct NotificationInfo {
    Features::Notifications::NotificationType NotificationType{};
    int Priority = 0;
    std::vector<std::string> BodyKeys;
    std::vector<std::string> TitleKeys;

    FIELDS(Named("notificationType", NotificationType), Named("priority", Priority), Named("bodyKeys", BodyKeys),
           Named("titleKeys", TitleKeys));
};

/// What is sent, when, and in what words.
class NotificationConfig final : public Object {
public:
    static constexpr const char* SUGGESTION_KEY = "notification_suggestion_key";
    static constexpr const char* SYSTEM_NOTIFICATION_ENABLE_KEY = "SYSTEM_NOTIFICATION_ENABLE";
    static constexpr const char* NOTIFICATION_KEY = "notification_scheldude_key";

    /// The factories that run, in order.
    std::vector<NotificationType> UseNotifications;
    std::vector<NotificationInfo> Notifications;
    /// Hours of the day.
    int NightStartTime = 22;
    int NightEndTime = 8;
    float TimeBetweenNotifications = 60;
    std::string SmallIcon = "small_icon_0";
    std::string LargeIcon = "large_icon_0";
    int FlyingLightMinMahjongProgress = 25;
    int FlyingLightMinCount = 3;
    /// Minutes after an event's start, and before its end.
    float FlyingLightStartThreshold = 30;
    float FlyingLightEndThreshold = 180;
    float SuggestionRollbackTime = 48;

    TimeSpan StartThreshold() const { return TimeSpan::FromMinutes(FlyingLightStartThreshold); }
    /// Added to an end time.
    TimeSpan EndThreshold() const { return -TimeSpan::FromMinutes(FlyingLightEndThreshold); }
    /// Fails for a kind that has no settings.
    const NotificationInfo& InfoOf(NotificationType type) const;

    FIELDS(UseNotifications, Notifications, NightStartTime, NightEndTime, TimeBetweenNotifications, SmallIcon,
           LargeIcon, FlyingLightMinMahjongProgress, FlyingLightMinCount, FlyingLightStartThreshold,
           FlyingLightEndThreshold, SuggestionRollbackTime);
};

/// The one channel of the game's notifications.
class NotificationChannelConfig final : public Object {
public:
    std::string Id = "game_channel";
    std::string Name = "Game Channel";
    std::string Description = "Game notifications";

    FIELDS(Id, Name, Description);
};

}
