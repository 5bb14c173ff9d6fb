/*
 * Decides when to ask the player for notifications, shows the popups and talks to the device. The
 * suggestion service picks the moment from the stored record, the hearts left and the time since
 * the last suggestion. It then goes through the popup provider and on to the permission service,
 * which wraps the device calls. The services share one record, loaded afresh for each read and
 * change, and a separate preference with the last known device permission. That preference has to
 * be read before the permission is checked, since the check overwrites it.
 */
#include "game/features/notifications/notifications_suggestion.h"

#include "core/data/remote/service_config.h"
#include "core/data/serializable_time.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/norva_config_service.h"
#include "core/views/view_service.h"
#include "engine/engine.h"
#include "game/data/data_utility.h"
#include "game/features/notifications/notification_types.h"
#include "game/features/progress_system/health_progress.h"
#include "platform/local_notifications.h"
#include "platform/platform_installer.h"
#include "puzzle/api/level_services.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"

#include <charconv>

namespace Pelagrin::Game::Features::Notifications {

using Core::Network::NetworkTime;
using Platform::NotificationPermissionStatus;

namespace {

// The device ------------------------------------------------------------------------------------------------------

class INotificationsPermissionPlatform : public virtual Object {
public:
    virtual bool CheckNotificationsPermission() = 0;
    virtual Task<bool> OpenDeviceNotificationSettings() = 0;
    virtual Task<bool> RequestNotificationPermission() = 0;
};

class AndroidNotificationsPermission final : public INotificationsPermissionPlatform {
public:
    static constexpr const char* REQUEST_NOTIFICATION_TOKEN = "REQUEST_NOTIFICATION_TOKEN";

    // More than a read: the stored flag follows the permission, back to 0 while it is missing and
    // to 1 once it is there. `requested` is read before that write, so the log shows the flag as
    // it was before this call.
    bool CheckNotificationsPermission() override {
        const NotificationPermissionStatus status = _device->PermissionStatus();
        const bool requested = Preferences::GetInt(REQUEST_NOTIFICATION_TOKEN) == 1;
        const bool allowed = status == NotificationPermissionStatus::Allowed;
        // The publisher's service is asked for a token to reach the device once for each time the permission comes.
        if (!allowed)
            Preferences::SetInt(REQUEST_NOTIFICATION_TOKEN, 0);
        else if (!requested)
            Preferences::SetInt(REQUEST_NOTIFICATION_TOKEN, 1);
        Log::Notification::Info("AndroidNotification permissionStatus = {0}", status);
        Log::Notification::Info("AndroidNotification is requested token = {0}", requested ? "True" : "False");
        return allowed;
    }

    // The device call returns no result to await, so the status is polled once a frame until it is
    // no longer pending. Any end other than Allowed counts as a refusal.
    Task<bool> RequestNotificationPermission() override {
        _device->RequestPermission();
        while (_device->PermissionStatus() == NotificationPermissionStatus::RequestPending)
            co_await NextFrame();
        co_return _device->PermissionStatus() == NotificationPermissionStatus::Allowed;
    }

    Task<bool> OpenDeviceNotificationSettings() override {
        CompletionSource<> back;
        // Subscribed before the settings open, so that the return to the game cannot be missed.
        // Losing focus on the way out is ignored; only gaining it again ends the wait.
        Engine::OnFocusChanged().Subscribe(this, [back](bool focused) {
            if (focused)
                CompletionSource<>(back).TrySet();
        });
        _device->OpenSettings();
        co_await back;
        Engine::OnFocusChanged().Unsubscribe(this);
        // Coming back says nothing about what the player did there, so the permission is read
        // again, which also updates the token flag.
        co_return CheckNotificationsPermission();
    }

private:
    Ref<Platform::ILocalNotifications> _device = Platform::Get<Platform::ILocalNotifications>();
};

// Records ---------------------------------------------------------------------------------------------------------

struct NotificationsSuggestionData {
    // Start of the interval that `CheckRollbackTime` measures. Creating the record sets it too, so
    // a new player waits a full interval as well.
    Core::Data::SerializableDateTime LastSuggestionTime;
    // Set once the first ask is over. Until then the repeated suggestion stays off; afterwards the
    // flows for the first ask do nothing.
    bool SystemNotificationShowed = false;
    // Decided only when the record is created, and cleared when the popup for such a player is
    // about to show.
    bool OldPlayerFlag = false;
    // The game's own switch. It does not touch the device's permission, and
    // `CheckNotificationsAllowed` needs both.
    bool GameNotificationEnabled = true;

    FIELDS(LastSuggestionTime, SystemNotificationShowed, OldPlayerFlag, GameNotificationEnabled);
};

class SuggestionDataProvider final : public Object {
public:
    // Loading may also write: a missing or unreadable record is replaced by a new one, saved at
    // once so that its start time and old-player flag stay fixed for later loads. Only `JsonError`
    // is handled here; other exceptions reach the caller.
    NotificationsSuggestionData Load() {
        if (Game::Data::DataUtility::Exist(NotificationConfig::SUGGESTION_KEY)) {
            try {
                return Game::Data::DataUtility::Get<NotificationsSuggestionData>(NotificationConfig::SUGGESTION_KEY);
            } catch (const JsonError& error) {
                Log::Notification::Error("The notifications' record does not read, and starts anew: {0}", error.what());
            }
        }
        // A player on main level 3 gets the old-player flag, one on level 2 does not.
        NotificationsSuggestionData data{.LastSuggestionTime = {NetworkTime::GetLocalTime()},
                                         .OldPlayerFlag = MainLevel() > 2};
        Save(data);
        return data;
    }
    void Save(const NotificationsSuggestionData& data) {
        Game::Data::DataUtility::Save(data, NotificationConfig::SUGGESTION_KEY);
    }
    // Kept in the preferences apart from the record, so a record that starts anew does not lose
    // the last known permission.
    void SetSystemNotificationEnable(bool enabled) {
        Preferences::SetInt(NotificationConfig::SYSTEM_NOTIFICATION_ENABLE_KEY, enabled ? 1 : 0);
    }
    bool GetSystemNotificationEnable() const {
        return Preferences::GetInt(NotificationConfig::SYSTEM_NOTIFICATION_ENABLE_KEY) == 1;
    }

private:
    int MainLevel() const { return _sequences->GetProgressObject(::Mahjong::API::SequenceBranch::Main)->LevelID(); }

    Inject<::Mahjong::API::IMahjongSequenceManager> _sequences;
};

// Permission and suggestion ---------------------------------------------------------------------------------------

class NotificationsPermissionService final : public NotificationsPermission {
public:
    bool AreNotificationsSupported() const override { return true; }
    // The device is asked first, even when the game's switch is off, so each call also refreshes
    // the stored permission.
    bool CheckNotificationsAllowed() override {
        return CheckNotificationPermission() && _data->Load().GameNotificationEnabled;
    }
    // Overwrites the stored permission with the current one. Whoever needs the earlier value must
    // read it before calling this.
    bool CheckNotificationPermission() override {
        const bool granted = _platform->CheckNotificationsPermission();
        _data->SetSystemNotificationEnable(granted);
        return granted;
    }
    void SetGameNotificationEnabled(bool enabled) override {
        NotificationsSuggestionData data = _data->Load();
        data.GameNotificationEnabled = enabled;
        _data->Save(data);
    }
    // Goes straight to the device and leaves the stored permission as it was; the next
    // `CheckNotificationPermission` brings it up to date.
    Task<bool> OpenDeviceNotificationSettings() override { return _platform->OpenDeviceNotificationSettings(); }
    Task<bool> RequestNotificationPermission() override { return _platform->RequestNotificationPermission(); }

private:
    Inject<SuggestionDataProvider> _data;
    Ref<INotificationsPermissionPlatform> _platform = New<AndroidNotificationsPermission>();
};

/// The one way the notification flows show their popups.
class NotificationPopupProvider final : public Object {
public:
    // The input is shared with the view, which leaves the answer in it. An answer that was never
    // set stays false and reads as a refusal.
    Task<bool> ShowNotificationsSuggestionPopup() {
        auto input = Make<NotificationsSuggestionPopupInput>();
        co_await _viewService->Show<INotificationsSuggestionsPopupView>(input);
        co_return input->Result;
    }
    /// Two flows may ask at once (a switch pressed twice, the story while the main screen asks): the one popup that is
    /// up answers both, as a second show of the same popup would leave one of them waiting for good.
    Task<bool> ShowNotificationsPermissionPopup() {
        if (_permissionAnswer)
            co_return co_await _permissionAnswer->GetTask();
        const CompletionSource<bool> answer;
        // Stored before the first wait, so a second caller finds it and waits for the same answer
        // instead of showing another popup.
        _permissionAnswer = answer;
        auto input = Make<NotificationsPermissionPopupInput>();
        // Runs on every way out, also when showing the popup throws, so joined callers are not
        // left waiting. The member is cleared before the answer is set, so a caller that wakes up
        // and asks again gets a new popup.
        const Finally settle([this, answer, input] {
            _permissionAnswer.reset();
            answer.TrySet(input->Result);
        });
        co_await _viewService->Show<INotificationsPermissionPopupView>(input);
        co_return input->Result;
    }
    /// The permission popup only after the suggestion was accepted.
    Task<bool> ShowNotificationsPopup() {
        if (!co_await ShowNotificationsSuggestionPopup())
            co_return false;
        co_return co_await ShowNotificationsPermissionPopup();
    }

private:
    Inject<IViewService> _viewService;
    std::optional<CompletionSource<bool>> _permissionAnswer;
};

class NotificationsSuggestionService final : public NotificationsSuggestion {
public:
    // Runs on construction, so the permission service and the data provider must be available by
    // the time this service is built.
    NotificationsSuggestionService() { ReloadProgress(); }

    // All must hold: notifications are not allowed, the first ask is over, no heart is left and
    // the interval has passed.
    bool CanShowNotificationSuggestion() override {
        return !_permission->CheckNotificationsAllowed() && Data().SystemNotificationShowed && NoHeartLeft() &&
               CheckRollbackTime();
    }

    // Checks the conditions itself, so a caller need not have asked the question first. True means
    // that the player accepted and the settings were opened, not that the permission was granted.
    Task<bool> TryShowNotificationPopup() override {
        if (!CanShowNotificationSuggestion())
            co_return false;
        // Written before the popup shows, so a refusal starts a new interval just as an acceptance
        // does.
        Change([](NotificationsSuggestionData& data) { data.LastSuggestionTime = {NetworkTime::GetLocalTime()}; });
        if (!co_await _popups->ShowNotificationsPopup())
            co_return false;
        co_await _permission->OpenDeviceNotificationSettings();
        co_return true;
    }

    Task<bool> TryShowSystemNotificationPopup() override {
        if (Data().SystemNotificationShowed)
            co_return false;
        co_await TryShowNotificationPopupAtOldAndroid();
        // Recorded after the game's own popups but before the device's prompt, so a game closed
        // during the prompt does not run this flow again.
        Change([](NotificationsSuggestionData& data) {
            data.SystemNotificationShowed = true;
            data.LastSuggestionTime = {NetworkTime::GetLocalTime()};
        });
        // Checked again because the player may have allowed notifications in the settings a moment
        // ago, which makes the prompt needless.
        if (_permission->CheckNotificationsAllowed())
            co_return false;
        co_return co_await _permission->RequestNotificationPermission();
    }

    Task<bool> TryShowNotificationPopupForOldPlayer() override {
        // When notifications are already allowed the flag stays set, so this player can still be
        // asked later if they get turned off.
        if (!Data().OldPlayerFlag || _permission->CheckNotificationsAllowed())
            co_return false;
        // The flag is cleared before the popup, so it shows only once, whatever the answer.
        // Marking the first ask as over also opens the way for the repeated suggestion.
        Change([](NotificationsSuggestionData& data) {
            data.SystemNotificationShowed = true;
            data.OldPlayerFlag = false;
            data.LastSuggestionTime = {NetworkTime::GetLocalTime()};
        });
        if (!co_await _popups->ShowNotificationsPopup())
            co_return false;
        co_await _permission->OpenDeviceNotificationSettings();
        co_return true;
    }

    bool CheckNotificationPermission() override { return _permission->CheckNotificationPermission(); }
    void SetGameNotificationEnabled(bool enabled) override { _permission->SetGameNotificationEnabled(enabled); }
    bool IsNeedRequestNotification() override {
        return !Data().SystemNotificationShowed && !_permission->CheckNotificationsAllowed();
    }

    // True means that the prompt was requested, whatever the player answered. The game's switch is
    // turned on even after a refusal, so a permission granted later in the settings takes effect
    // by itself.
    Task<bool> TryRequestNotificationPermission() override {
        if (Data().SystemNotificationShowed || _permission->CheckNotificationsAllowed())
            co_return false;
        co_await _permission->RequestNotificationPermission();
        Change([](NotificationsSuggestionData& data) {
            data.SystemNotificationShowed = true;
            data.GameNotificationEnabled = true;
            data.LastSuggestionTime = {NetworkTime::GetLocalTime()};
        });
        co_return true;
    }

    // Leaves the record alone, so opening the settings this way does not put off the next
    // suggestion.
    Task<> OpenNotificationSettingsPopup() override {
        if (co_await _popups->ShowNotificationsPermissionPopup())
            co_await _permission->OpenDeviceNotificationSettings();
    }

private:
    void ReloadProgress() {
        // Read first, as the check on the next line overwrites it. Stored 0 with the permission
        // now granted turns the game's switch on; stored 1 leaves it alone, so a player who turned
        // it off keeps that choice.
        const bool before = _data->GetSystemNotificationEnable();
        if (_permission->CheckNotificationPermission() && !before)
            Change([](NotificationsSuggestionData& data) { data.GameNotificationEnabled = true; });
    }

    // Android 13 brought the runtime prompt for notifications. On 12 and below the permission is
    // changed in the settings, so the game's own popups lead there instead.
    Task<> TryShowNotificationPopupAtOldAndroid() {
        const std::string release = _device->AndroidRelease();
        if (release.empty() || _permission->CheckNotificationsAllowed())
            co_return;
        int number = 0;
        // Only plain digits are read as a number: "12" gives 12 and shows the popups, "13" does
        // not. "8.1.0" has dots and becomes 0, which counts as old, as does a number too large for
        // an int. An empty release has already returned above.
        if (!std::ranges::all_of(release, [](char c) { return c >= '0' && c <= '9'; }) ||
            std::from_chars(release.data(), release.data() + release.size(), number).ec != std::errc())
            number = 0;
        if (number <= 12 && co_await _popups->ShowNotificationsPopup())
            co_await _permission->OpenDeviceNotificationSettings();
    }

    // With an interval of 24 hours, a suggestion at 10:00 allows the next one from exactly 10:00
    // the day after. If the clock was set back, the difference shrinks and the wait grows.
    bool CheckRollbackTime() {
        const TimeSpan interval = TimeSpan::FromHours(_configService->GetNotificationConfig().PopupInterval);
        return NetworkTime::GetLocalTime() - Data().LastSuggestionTime.Data >= interval;
    }
    bool NoHeartLeft() { return _health->GetHealthStatus(true).Hearts < 1; }

    /// Every change goes to the stored record, so that none undoes another's.
    template <class F>
    void Change(F change) {
        // Nothing is awaited between load and save, so another flow cannot slip in a change that
        // this save would undo. Keep `change` free of waits for the same reason.
        NotificationsSuggestionData data = _data->Load();
        change(data);
        _data->Save(data);
    }
    // Gives a fresh copy each time; changes made to it are lost unless they go through `Change`.
    NotificationsSuggestionData Data() { return _data->Load(); }

    Inject<NotificationsPermission> _permission;
    Inject<NotificationPopupProvider> _popups;
    Inject<SuggestionDataProvider> _data;
    Inject<ProgressSystem::IHealthProgress> _health;
    Inject<Core::Services::INorvaConfigService> _configService;
    Ref<Platform::ILocalNotifications> _device = Platform::Get<Platform::ILocalNotifications>();
};

}

void NotificationsSuggestionInstaller::Install(Container& container) {
    InstallService<NotificationsPermissionService>(container);
    InstallService<NotificationsSuggestionService>(container);
    InstallService<NotificationPopupProvider>(container);
    InstallService<SuggestionDataProvider>(container);
}

}
