#include "engine/engine.h"
#include "game/features/notifications/notification_story_hooks.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "game/features/progress_system/event_progress.h"
#include "game/popups/settings/settings_popup.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/platform_installer.h"
#include "puzzle/api/level_services.h"
#include "runtime/game_clock.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Notifications {
namespace {

using Platform::NotificationPermissionStatus;

class LocalNotifications : public MainScreenScenario {
protected:
    static Ref<Platform::DesktopNotifications> Device() {
        return Platform::Get<Platform::ILocalNotifications>().As<Platform::DesktopNotifications>();
    }
    static std::vector<Platform::LocalNotification> Scheduled() {
        std::vector<Platform::LocalNotification> list;
        for (const auto& [id, notification] : Device()->Scheduled())
            list.push_back(notification);
        return list;
    }
    /// The day of the month and the time to the minute.
    static std::string Clock(DateTime time) { return Format("{0} {1}:{2:00}", time.Day(), time.Hour(), time.Minute()); }
    void Leave() {
        Engine::OnFocusChanged().Invoke(false);
        _driver->Wait(0.1);
    }
    void ComeBack() {
        Engine::OnFocusChanged().Invoke(true);
        _driver->Wait(0.1);
    }
    /// No heart, and the next one due in ten minutes.
    void NoHeartForTwentyMinutes() {
        Hearts()->MakeZero();
        Do("clock 1200");
        ASSERT_EQ(Hearts()->GetHealthStatus(false).TimeToNextHeart.TotalMinutes(), 10);
    }
};

TEST_F(LocalNotifications, LeavingWithoutHeartsTellsWhenTheyAreFullOutsideTheNight) {
    Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
    LaunchAt(DateTime(2026, 3, 2, 11, 40, 0));
    AwaitState("GameState");
    AwaitOpenCurtain();
    Device()->SetPermissionStatus(NotificationPermissionStatus::Allowed);
    NoHeartForTwentyMinutes();
    Leave();
    ASSERT_EQ(Scheduled().size(), 1u);
    EXPECT_EQ(Scheduled()[0].ChannelId, "game_channel");
    EXPECT_EQ(Clock(Scheduled()[0].FireTime), "2 14:10");
    EXPECT_FALSE(Scheduled()[0].Title.empty());
    ComeBack();
    EXPECT_TRUE(Scheduled().empty());

    Do("clock 32400");
    NoHeartForTwentyMinutes();
    Leave();
    ASSERT_EQ(Scheduled().size(), 1u);
    EXPECT_EQ(Clock(Scheduled()[0].FireTime), "3 8:00") << "The night moves it to the morning.";
}

TEST_F(LocalNotifications, FireflyEventsAreAnnouncedFromTheirLevelAndTheirEndFromThreePoints) {
    Overlay("remote/event_calendar_data.json", R"({"EventList": [
        {"EventType": 1, "EventId": "early", "StartDateTime": {"Data": "2026-03-01T10:00:00"}, "EndDateTime": {"Data": "2026-03-03T10:00:00"}},
        {"EventType": 1, "EventId": "next", "StartDateTime": {"Data": "2026-03-04T09:00:00"}, "EndDateTime": {"Data": "2026-03-06T20:00:00"}},
        {"EventType": 1, "EventId": "same hour", "StartDateTime": {"Data": "2026-03-04T09:20:00"}, "EndDateTime": {"Data": "2026-03-09T20:00:00"}},
        {"EventType": 11, "EventId": "cup", "StartDateTime": {"Data": "2026-03-05T09:00:00"}, "EndDateTime": {"Data": "2026-03-07T20:00:00"}}],
        "EventSoloList": [], "EventCompetitionData": []})");
    OpenMainScreen();
    Device()->SetPermissionStatus(NotificationPermissionStatus::Allowed);
    Leave();
    EXPECT_TRUE(Scheduled().empty()) << "Full hearts, and no event before level 25.";
    ComeBack();

    SetLevelNumber(25);
    auto board = Resolve<ProgressSystem::ICompetitionEventProgress>()->GetLeaderboardData();
    board->PointsCount = 3;
    Resolve<ProgressSystem::ICompetitionEventProgress>()->SetLeaderboardData(board);
    Leave();
    std::vector<std::string> times;
    for (const Platform::LocalNotification& notification : Scheduled())
        times.push_back(Clock(notification.FireTime));
    // The running event ends on the 3rd at 10:00, so its end is told at 7:00, which the night moves to 8:00; of the two
    // that start in one hour, the first is told.
    EXPECT_THAT(times, testing::UnorderedElementsAre("3 8:00", "4 9:30"));
}

// The device shows a notification on its own clock, which may stand behind the game's time: it is told the moment on
// that clock of what is left on the game's time, for the hearts and a firefly event's start alike. On the driver's
// clock and on the real one.
class LocalNotificationsOnEitherClock : public LocalNotifications, public testing::WithParamInterface<bool> {};

TEST_P(LocalNotificationsOnEitherClock, TheDeviceIsToldItsOwnClocksMomentWhereverTheClockWasSet) {
    Overlay("remote/event_calendar_data.json", R"({"EventList": [
        {"EventType": 1, "EventId": "running", "StartDateTime": {"Data": "2026-03-01T10:00:00"}, "EndDateTime": {"Data": "2026-03-19T10:00:00"}},
        {"EventType": 1, "EventId": "next", "StartDateTime": {"Data": "2026-03-20T15:00:00"}, "EndDateTime": {"Data": "2026-03-22T20:00:00"}}],
        "EventSoloList": [], "EventCompetitionData": []})");
    LaunchAt(DateTime(2026, 3, 2, 13, 0, 0));
    AwaitState("GameState");
    AwaitOpenCurtain();
    if (GetParam()) {
        // The real clock, set to where the driver's stood.
        const DateTime at = DateTime::UtcNow();
        Clock::UseReal();
        Clock::Advance(at - Clock::UtcNow());
    }
    SetLevelNumber(60);
    Device()->SetPermissionStatus(NotificationPermissionStatus::Allowed);
    const DateTime eventStartTold(2026, 3, 20, 15, 30, 0);
    struct Case {
        const char* Moves;
        std::vector<int> Seconds;
    };
    const Case cases[] = {
        {"none", {}},
        {"a year back", {-31536000}},
        {"set right again", {31536000}},
        {"three days ahead and then right", {259200, -259200}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Moves);
        for (const int seconds : each.Seconds)
            Do(Format("clock {0}", seconds));
        if (Hearts()->GetHealthStatus(true).Hearts == 5)
            Hearts()->UseHealth();
        _driver->Wait(5);
        Leave();
        const DateTime device = DateTime::Now();
        const DateTime game = GameClock::Now();
        const TimeSpan heartsLeft = Hearts()->GetHealthStatus(false).TimeToNextHeart;
        std::vector<double> ahead;
        for (const Platform::LocalNotification& notification : Scheduled())
            ahead.push_back((notification.FireTime - device).TotalSeconds());
        ASSERT_EQ(ahead.size(), 2u);
        std::ranges::sort(ahead);
        EXPECT_NEAR(ahead[0], heartsLeft.TotalSeconds(), 1) << "The hearts are full then.";
        EXPECT_NEAR(ahead[1], (eventStartTold - game).TotalSeconds(), 1) << "The event is told then.";
        ComeBack();
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, LocalNotificationsOnEitherClock, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Real" : "Driver"; });

TEST_F(LocalNotifications, TheSettingsSwitchAsksTheDeviceOnceAndThenLeadsToItsSettings) {
    OpenMainScreen();
    Device()->Answer = NotificationPermissionStatus::Denied;
    TapAndWait("Bar/Settings");
    TapAndWait("OpenSettings");
    EXPECT_TRUE(IsVisible("Notifications"));
    TapAndWait("Notifications");
    _driver->Wait(0.5);
    EXPECT_EQ(Device()->PermissionStatus(), NotificationPermissionStatus::Denied)
        << "The device asked and was refused.";
    EXPECT_FALSE(IsShown("INotificationsPermissionPopupView"));

    Device()->Answer = NotificationPermissionStatus::Allowed;
    TapAndWait("Notifications");
    EXPECT_FALSE(IsShown("INotificationsPermissionPopupView")) << "Switching off asks nothing.";
    TapAndWait("Notifications");
    Await("the permission popup", [] { return IsShown("INotificationsPermissionPopupView"); });
    EXPECT_FALSE(IsShown("ISettingsPopupView"));
    _driver->Wait(0.5);
    _driver->Tap("NotificationsPermissionPopup/Panel/Continue");
    Await("the settings again", [] { return IsShown("ISettingsPopupView"); });
    EXPECT_EQ(Device()->PermissionStatus(), NotificationPermissionStatus::Allowed);
    EXPECT_TRUE(Resolve<NotificationsPermission>()->CheckNotificationsAllowed());

    Resolve<NotificationsSuggestion>()->SetGameNotificationEnabled(false);
    Hearts()->MakeZero();
    Leave();
    EXPECT_TRUE(Scheduled().empty()) << "The game's own switch is off.";
}

TEST_F(LocalNotifications, AfterARefusedPromptThePlayerWithoutHeartsIsAskedAgainOncePerInterval) {
    OpenMainScreen();
    Device()->Answer = NotificationPermissionStatus::Denied;
    const auto suggestion = Resolve<NotificationsSuggestion>();
    const Task<bool> prompt = suggestion->TryShowSystemNotificationPopup();
    Await("the prompt", [&] { return prompt.IsDone(); });
    EXPECT_FALSE(prompt.Result());
    Hearts()->MakeZero();
    EXPECT_FALSE(suggestion->CanShowNotificationSuggestion()) << "The interval has not passed.";

    Do("clock 259201");
    Hearts()->MakeZero();
    ASSERT_TRUE(suggestion->CanShowNotificationSuggestion());
    const Task<bool> declined = suggestion->TryShowNotificationPopup();
    Await("the suggestion", [] { return IsVisible("NotificationsSuggestionPopup/Panel/Later"); });
    _driver->Wait(0.5);
    _driver->Tap("NotificationsSuggestionPopup/Panel/Later");
    _driver->Tap("NotificationsSuggestionPopup/Panel/Allow");
    Await("the answer", [&] { return declined.IsDone(); });
    EXPECT_FALSE(declined.Result()) << "The first answer stands.";
    EXPECT_FALSE(IsShown("INotificationsPermissionPopupView"));
    EXPECT_FALSE(suggestion->CanShowNotificationSuggestion()) << "Declining restarts the interval.";

    Do("clock 259201");
    Hearts()->MakeZero();
    Device()->Answer = NotificationPermissionStatus::Allowed;
    const Task<bool> accepted = suggestion->TryShowNotificationPopup();
    Await("the suggestion", [] { return IsVisible("NotificationsSuggestionPopup/Panel/Allow"); });
    _driver->Wait(0.5);
    _driver->Tap("NotificationsSuggestionPopup/Panel/Allow");
    Await("the permission popup", [] { return IsVisible("NotificationsPermissionPopup/Panel/Continue"); });
    _driver->Wait(0.5);
    _driver->Tap("NotificationsPermissionPopup/Panel/Continue");
    Await("the answer", [&] { return accepted.IsDone(); });
    EXPECT_TRUE(accepted.Result());
    EXPECT_TRUE(Resolve<NotificationsPermission>()->CheckNotificationsAllowed());
}

TEST_F(LocalNotifications, TheStoryAsksTheDeviceOnceAndAnOldPlayerIsOfferedTheSuggestionOnce) {
    OpenMainScreen();
    Device()->Answer = NotificationPermissionStatus::Denied;
    const Task<> reaction = Ref<Vantrel::Building::IReactionAnimator>(Resolve<AllowNotificationAnimator>())
                                ->Animate(Make<AllowNotificationReaction>(), {});
    Await("the prompt", [&] { return reaction.IsDone(); });
    EXPECT_EQ(Device()->PermissionStatus(), NotificationPermissionStatus::Denied);
    EXPECT_FALSE(Resolve<NotificationsSuggestion>()->IsNeedRequestNotification()) << "The story asks only once.";

    Do(R"(pref notification_suggestion_key {"LastSuggestionTime":{"Data":"2026-03-01T12:00:00.0000000+00:00"},"SystemNotificationShowed":false,"OldPlayerFlag":true,"GameNotificationEnabled":true})");
    for (int repair = 0; repair < 2; ++repair) {
        const Task<> hook = Resolve<NotificationHook>()->OnRepairComplete("repair", {});
        if (repair == 0) {
            Await("the suggestion", [] { return IsVisible("NotificationsSuggestionPopup/Panel/Later"); });
            _driver->Wait(0.5);
            _driver->Tap("NotificationsSuggestionPopup/Panel/Later");
        }
        Await("the hook", [&] { return hook.IsDone(); });
        _driver->Wait(0.5);
        EXPECT_FALSE(IsShown("INotificationsSuggestionsPopupView")) << repair;
    }
}

TEST_F(LocalNotifications, TwoAsksAtOnceShareTheOnePermissionPopupAndItsAnswer) {
    OpenMainScreen();
    const auto suggestion = Resolve<NotificationsSuggestion>();
    const Task<> first = suggestion->OpenNotificationSettingsPopup();
    const Task<> second = suggestion->OpenNotificationSettingsPopup();
    Await("the popup", [] { return IsVisible("NotificationsPermissionPopup/Panel/Close"); });
    _driver->Wait(0.5);
    _driver->Tap("NotificationsPermissionPopup/Panel/Close");
    Await("both answers", [&] { return first.IsDone() && second.IsDone(); });
    _driver->Wait(0.5);
    EXPECT_FALSE(IsShown("INotificationsPermissionPopupView"));
}

}
}
