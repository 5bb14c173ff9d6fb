/*
 * Decides, whenever the game loses the focus, which notifications the device should show later.
 * Factories, created from the kinds listed in the settings, read the player's progress and the
 * event calendar and return notices on the game's local clock. The service shifts these to the
 * device's clock, moves them out of the night, drops those whose event has ended, thins them to
 * one an hour and schedules the rest. Each change of focus first cancels the old schedule, so
 * every schedule is built from the current state.
 */
#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/service_config.h"
#include "core/data/serializable_time.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/event_calendar_service.h"
#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/views/view_service.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "game/data/data_utility.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/notifications/notification_story_hooks.h"
#include "game/features/notifications/notification_types.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/installers/installer_registry.h"
#include "platform/local_notifications.h"
#include "platform/platform_installer.h"
#include "puzzle/api/level_services.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/random.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Notifications {

using Core::Network::NetworkTime;

// The first entry of a kind wins, so a second entry for the same kind has no effect. The returned
// reference points into Notifications and holds only while that list is unchanged.
const NotificationInfo& NotificationConfig::InfoOf(NotificationType type) const {
    for (const NotificationInfo& info : Notifications) {
        if (info.NotificationType == type)
            return info;
    }
    throw std::out_of_range(Format("No notification settings for {0}", type));
}

namespace {

constexpr int MaxHearts = 5;

int MainLevel(const ::Mahjong::API::IMahjongSequenceManager& sequences) {
    return sequences.GetProgressObject(::Mahjong::API::SequenceBranch::Main)->LevelID();
}

// The device ------------------------------------------------------------------------------------------------------

class INotificationsServicePlatform : public virtual Object {
public:
    virtual void Initialize() = 0;
    virtual void ScheduleNotification(const GameNotificationData& notification) = 0;
    virtual void CancelNotification(int id) = 0;
    virtual void CancelAllNotifications() = 0;
};

/// Over the device's own notifications; a desktop keeps them in a list.
class AndroidNotificationsService final : public INotificationsServicePlatform {
public:
    void Initialize() override { _device->RegisterChannel({_channel->Id, _channel->Name, _channel->Description}); }
    void ScheduleNotification(const GameNotificationData& notification) override {
        // Priority and Until stop here: they serve to choose among notices before scheduling, and
        // the device gets only the channel, words, icons and time.
        _device->Schedule({notification.ChannelId, notification.Title, notification.Text, notification.SmallIcon,
                           notification.LargeIcon, notification.FireTime});
    }
    void CancelNotification(int id) override { _device->Cancel(id); }
    void CancelAllNotifications() override { _device->CancelAll(); }

private:
    Inject<NotificationChannelConfig> _channel;
    Ref<Platform::ILocalNotifications> _device = Platform::Get<Platform::ILocalNotifications>();
};

// Records ---------------------------------------------------------------------------------------------------------

/// The ids of scheduled notifications, under "notification_scheldude_key".
class ScheduleNotificationsProvider final : public Object {
public:
    ScheduleNotificationsProvider() {
        if (Game::Data::DataUtility::Exist(NotificationConfig::NOTIFICATION_KEY))
            _ids = Game::Data::DataUtility::Get<std::vector<int>>(NotificationConfig::NOTIFICATION_KEY);
    }
    void Add(int id) { _ids.push_back(id); }
    void Clear() {
        _ids.clear();
        Save();
    }
    void Save() { Game::Data::DataUtility::Save(_ids, NotificationConfig::NOTIFICATION_KEY); }

private:
    std::vector<int> _ids;
};

// Factories -------------------------------------------------------------------------------------------------------

class NotificationLocalizationProvider final : public Object {
public:
    // Title and body are drawn independently, so any title of a kind may appear with any of its
    // bodies, and the keys must be written to suit every pairing. Failures are logged and answered
    // with placeholder text instead of an exception.
    std::pair<std::string, std::string> GetRandom(NotificationType type) const {
        try {
            const NotificationInfo& info = _config->InfoOf(type);
            const std::string title = _localization->Localize(Pick(info.TitleKeys));
            const std::string body = _localization->Localize(Pick(info.BodyKeys));
            return {title, body};
        } catch (const std::exception& error) {
            Log::Feature::Error("Can't find notification info of type {0} or invalid keys, error {1}", type,
                                error.what());
            return {"Error", "Error"};
        }
    }

private:
    static const std::string& Pick(const std::vector<std::string>& keys) {
        // An empty list has no element to refer to, so it throws before the indexing; GetRandom
        // catches this.
        if (keys.empty())
            throw std::out_of_range("no keys");
        return keys[static_cast<size_t>(Random::Shared().Range(0, static_cast<int>(keys.size())))];
    }

    Inject<NotificationConfig> _config;
    Inject<Core::Services::ILocalization> _localization;
};

class NotificationFactory : public Object {
public:
    virtual NotificationType Type() const = 0;
    // Returns the notices due from now on, with times on the game's local clock; an empty list
    // means there is nothing to announce. It may throw, which costs only this factory's notices
    // for that round.
    virtual std::vector<GameNotificationData> Create() = 0;

protected:
    // GetRandom swallows missing settings, but the InfoOf call for the priority does not, so a
    // kind without settings still fails here. Pass until for a notice that loses its sense at a
    // certain moment; without it the notice is never dropped as ended.
    GameNotificationData Make(DateTime fireTime, std::optional<DateTime> until = {}) const {
        const auto [title, text] = _texts->GetRandom(Type());
        return {.ChannelId = _channel->Id,
                .ChannelName = _channel->Name,
                .Priority = _config->InfoOf(Type()).Priority,
                .Title = title,
                .Text = text,
                .SmallIcon = _config->SmallIcon,
                .LargeIcon = _config->LargeIcon,
                .FireTime = fireTime,
                .Until = until};
    }
    Inject<NotificationConfig> _config;
    Inject<NotificationChannelConfig> _channel;
    Inject<NotificationLocalizationProvider> _texts;
    Inject<Core::Services::IEventCalendarService> _calendar;
};

/// The hearts will be full again.
class HealthNotificationFactory final : public NotificationFactory {
public:
    NotificationType Type() const override { return NotificationType::HealthFull; }

    std::vector<GameNotificationData> Create() override {
        // Full hearts leave nothing to wait for. Leaving here also keeps the factor MaxHearts - 1
        // - Hearts in RestoreTime from falling below zero.
        if (_health->GetHealthStatus(true).Hearts >= MaxHearts)
            return {};
        // Reckoned on the universal clock, so that a change of the zone's offset before then moves nothing.
        return {Make((NetworkTime::GetUtcTime() + RestoreTime()).ToLocalTime())};
    }

    // The heart now being restored counts with its remaining time, and each one after it with a
    // full restore time. With 2 hearts, 30 minutes a heart and 10 minutes to the next, this gives
    // (5 - 1 - 2) * 30 + 10 = 70 minutes.
    TimeSpan RestoreTime() {
        const ProgressSystem::HealthStatus status = _health->GetHealthStatus(true);
        // A remaining time below zero counts as zero, so it cannot shorten the wait for the other
        // hearts.
        return _ftueConfig->HealthRestoreTime() * static_cast<double>(MaxHearts - 1 - status.Hearts) +
               std::max(status.TimeToNextHeart, TimeSpan::Zero());
    }

private:
    Inject<Core::Services::IFtueConfigService> _ftueConfig;
    Inject<ProgressSystem::IHealthProgress> _health;
};

/// A firefly hunt begins: each that starts within the calendar's cycle of two weeks, for a player whom it is open to.
class FireflyStartNotificationFactory final : public NotificationFactory {
public:
    NotificationType Type() const override { return NotificationType::FlyingLightStart; }

    std::vector<GameNotificationData> Create() override {
        // The level is checked against the settings' minimum, 25 by default, and a player exactly
        // at it passes.
        if (MainLevel(*_sequences) < _config->FlyingLightMinMahjongProgress || !_competitions->IsFeatureAvailable() ||
            !_competitions->HasSettings(Core::Data::EventId::FlyingLight))
            return {};
        const DateTime now = NetworkTime::GetLocalTime();
        std::vector<GameNotificationData> notifications;
        // Called only for its exception: without settings for this kind the factory fails here,
        // before any text is drawn and even when the calendar returns no hunt.
        _config->InfoOf(Type());
        // With the default threshold a hunt that starts at 12:00 is announced at 12:30. Its end
        // goes along as Until, so that a notice moved to the morning can still be dropped if the
        // hunt is over by then.
        for (const Core::Data::EventResponse& hunt :
             _calendar->UpcomingCompetitionEvents(Core::Data::EventId::FlyingLight, now, now + Cycle))
            notifications.push_back(Make(hunt.StartDate + _config->StartThreshold(), hunt.EndDate));
        return notifications;
    }

private:
    static constexpr TimeSpan Cycle = TimeSpan::FromDays(14);

    Inject<::Mahjong::API::IMahjongSequenceManager> _sequences;
    Inject<Events::ICompetitionEventConfigService> _competitions;
};

/// The firefly hunt that the player has points in is about to end.
class CompetitionEventEndNotificationFactory final : public NotificationFactory {
public:
    NotificationType Type() const override { return NotificationType::FlyingLightEnd; }

    std::vector<GameNotificationData> Create() override {
        const Ref<ProgressSystem::CompetitionEventLeaderboardData> board = _competition->GetLeaderboardData();
        // The board may be null, so that test must come first. With the default minimum of 3, a
        // player with 2 points hears nothing and one with 3 does.
        if (!board || board->PointsCount < _config->FlyingLightMinCount || !_competitions->IsFeatureAvailable())
            return {};
        // The points are those of the competition tracked: the hunt that runs under its id, and no later one.
        const Core::Data::EventResponse hunt = _competitionService->TrackedEvent();
        if (!hunt.Available || hunt.EventType != Core::Data::EventId::FlyingLight)
            return {};
        // EndThreshold is negative, hence the addition: by default a hunt that ends at 18:00 is
        // announced at 15:00.
        const DateTime fireTime = hunt.EndDate + _config->EndThreshold();
        // Inside the last stretch the moment has already gone by, and a notice for it is left out,
        // not sent late.
        if (fireTime <= NetworkTime::GetLocalTime())
            return {};
        return {Make(fireTime, hunt.EndDate)};
    }

private:
    Inject<ProgressSystem::ICompetitionEventProgress> _competition;
    Inject<Events::ICompetitionEventConfigService> _competitions;
    Inject<Events::ICompetitionEventService> _competitionService;
};

class NotificationFactoryProvider final : public Object {
public:
    Ref<NotificationFactory> Create(NotificationType type) {
        // A new kind needs a case here as well as its settings. The throw is reached by a number
        // that matches no enumerator.
        switch (type) {
        case NotificationType::FlyingLightEnd:
            return New<CompetitionEventEndNotificationFactory>();
        case NotificationType::FlyingLightStart:
            return New<FireflyStartNotificationFactory>();
        case NotificationType::HealthFull:
            return New<HealthNotificationFactory>();
        }
        throw std::invalid_argument(Format("Can't create factory of type {0}", static_cast<int>(type)));
    }
};

// Scheduling ------------------------------------------------------------------------------------------------------

/// Rebuilds the device's schedule whenever the game loses the focus, and clears it whenever the focus changes.
class NotificationsService final : public IInitializable, public IDisposable {
public:
    // The channel is registered first because the notices refer to it by id. The factories come
    // before the subscription, since the focus handler runs through them; if creating one throws,
    // the handler is not subscribed.
    void Initialize() override {
        RegisterChannel();
        CreateFactories();
        Engine::OnFocusChanged().Subscribe(this, &NotificationsService::OnFocusChanged);
    }
    // The next container's service takes over; this one must not schedule from services that have gone.
    void Dispose() override { Engine::OnFocusChanged().Unsubscribe(this); }

    // Changes the fire times in place, keeps the order of the list and returns the same list for
    // chaining. With a night from 22 to 8, 23:15 on the 3rd becomes 08:00 on the 4th, 02:00 on the
    // 4th becomes 08:00 the same day, and 14:00 stays.
    std::vector<GameNotificationData>& SortByNight(std::vector<GameNotificationData>& notifications) const {
        const TimeSpan nightStart = TimeSpan::FromHours(_config->NightStartTime);
        const TimeSpan nightEnd = TimeSpan::FromHours(_config->NightEndTime);
        for (GameNotificationData& notification : notifications) {
            const TimeSpan time = notification.FireTime.TimeOfDay();
            // The test takes the night to cross midnight, so NightStartTime must be the later hour
            // of the two. A notice at exactly 22:00 belongs to the night; one at exactly 08:00
            // goes through the steps below and comes out unchanged.
            if (time < nightStart && time > nightEnd)
                continue;
            DateTime day = notification.FireTime.Date();
            // Before midnight the coming morning lies on the next date; after midnight the
            // notice's own date is already right.
            if (notification.FireTime.Hour() >= _config->NightStartTime)
                day = day + TimeSpan::FromDays(1);
            notification.FireTime = day + nightEnd;
        }
        return notifications;
    }

    /// One a clock hour, the first of the highest priority.
    static std::vector<GameNotificationData> CheckInterval(const std::vector<GameNotificationData>& notifications) {
        std::vector<GameNotificationData> chosen;
        // Runs parallel to chosen: the hour at an index belongs to the notice at the same index,
        // so both must grow together.
        std::vector<DateTime> hours;
        for (const GameNotificationData& notification : notifications) {
            // The date is part of the slot, so 09:05 today and 09:05 tomorrow do not compete.
            // Slots are clock hours, not distances: 09:05 and 09:55 share one, while 09:55 and
            // 10:05 are both kept.
            const DateTime hour = notification.FireTime.Date() + TimeSpan::FromHours(notification.FireTime.Hour());
            const auto found = std::ranges::find(hours, hour);
            if (found == hours.end()) {
                hours.push_back(hour);
                chosen.push_back(notification);
            } else if (GameNotificationData& held = chosen[static_cast<size_t>(found - hours.begin())];
                       notification.Priority > held.Priority) {
                // Replaced in place, which leaves the parallel hours valid. The comparison is
                // strict, so on equal priority the earlier notice in the list stays.
                held = notification;
            }
        }
        return chosen;
    }

private:
    void RegisterChannel() { _platform->Initialize(); }

    void CreateFactories() {
        // The order of the settings carries through to the list of notices and so settles ties of
        // priority in CheckInterval.
        for (const NotificationType type : _config->UseNotifications)
            _factories.push_back(_factoryProvider->Create(type));
    }

    // Clearing comes first in both cases: on return nothing stays scheduled while the player is in
    // the game, and on leaving the new schedule does not pile up on an old one.
    void OnFocusChanged(bool focused) {
        ClearNotifications();
        if (!focused)
            CreateNotifications();
    }

    void ClearNotifications() { _platform->CancelAllNotifications(); }

    void CreateNotifications() {
        // Without permission the method leaves the schedule empty, as OnFocusChanged has already
        // cleared it.
        if (!_permission->CheckNotificationsAllowed())
            return;
        std::vector<GameNotificationData> notifications;
        for (const Ref<NotificationFactory>& factory : _factories) {
            // The try sits inside the loop so that one failing factory loses its own notices and
            // the others still add theirs.
            try {
                std::ranges::move(factory->Create(), std::back_inserter(notifications));
            } catch (const std::exception& error) {
                Log::Feature::Warn("Can't create notification: {0}", error.what());
            }
        }
        // The factories tell the time on the game's local clock, and the device shows them on its own, which may
        // stand behind it: each goes to the device at the moment of its clock that lies as far ahead as what is left of
        // it on the game's time, reckoned on the universal clock so that a change of the zone's offset between the two
        // (summer time on one and not the other) moves nothing, and the night is judged on the device's clock.
        const TimeSpan deviceBehind = GameClock::DeviceBehind();
        for (GameNotificationData& notification : notifications) {
            // If the game's clock says 12:00 and the device's 10:00, a notice for 15:00 becomes
            // 13:00 on the device: three hours ahead on both. It returns to local time because the
            // night and hour steps read the time of day.
            notification.FireTime = (notification.FireTime.ToUniversalTime() - deviceBehind).ToLocalTime();
            // Until stays universal, unlike FireTime, because DropEnded compares on the universal
            // clock.
            if (notification.Until)
                notification.Until = notification.Until->ToUniversalTime() - deviceBehind;
        }
        // The order matters. The night step may push a notice past its end, so ended ones are
        // dropped after it. The hourly choice comes last because night notices gather in the same
        // morning hour, and an ended one must not take the place of one still valid.
        for (const GameNotificationData& notification : CheckInterval(DropEnded(SortByNight(notifications))))
            _platform->ScheduleNotification(notification);
    }

    /// The night moves a notice to the morning, but not past the end of what it announces: such a notice is not
    /// sent, and leaves its hour to the others.
    static std::vector<GameNotificationData>& DropEnded(std::vector<GameNotificationData>& notifications) {
        // An end equal to the fire time counts as ended: a notice moved to 08:00 for a hunt that
        // closes at 08:00 is removed. Notices without Until always stay.
        std::erase_if(notifications, [](const GameNotificationData& notification) {
            return notification.Until && notification.FireTime.ToUniversalTime() >= *notification.Until;
        });
        return notifications;
    }

    Inject<NotificationConfig> _config;
    Inject<NotificationFactoryProvider> _factoryProvider;
    Inject<NotificationsPermission> _permission;
    Ref<INotificationsServicePlatform> _platform = New<AndroidNotificationsService>();
    // Filled once in Initialize and reused at every loss of focus, so a factory must read its
    // state afresh in Create.
    std::vector<Ref<NotificationFactory>> _factories;
};

}

// Both settings objects are loaded from assets here, so the paths must match the asset names. The
// service makes its device layer itself, which is why that has no entry below.
void NotificationInstallers::Install(Container& container) {
    InstallRegistry<NotificationConfig>(container, Assets::Load<NotificationConfig>("notifications/notifications"));
    InstallRegistry<NotificationChannelConfig>(container,
                                               Assets::Load<NotificationChannelConfig>("notifications/channel"));
    InstallRule<NotificationsService>(container);
    InstallService<NotificationFactoryProvider>(container);
    InstallService<NotificationLocalizationProvider>(container);
    InstallService<ScheduleNotificationsProvider>(container);
    NotificationsSuggestionInstaller::Install(container);
    InstallService<AllowNotificationAnimator>(container);
    InstallService<NotificationHook>(container);
}

REGISTER_TYPE(NotificationConfig);
REGISTER_TYPE(NotificationChannelConfig);

REGISTER_INSTALLER(Features, NotificationInstallers);

}
