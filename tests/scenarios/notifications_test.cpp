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
#include "support/machine_zone.h"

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
    // Monday 2 March 2026 lies in week 10: "early" began on the Sunday of week 9 and ends on Tuesday at 10:00; "next"
    // and "same hour" begin on Wednesday. The hunts open from level 20, so that the notices' own gate shows.
    Overlay("remote/event_calendar_data.json", R"({"EventList": [], "EventSoloList": [], "EventCompetitionData": [
        {"EventType": 1, "EventId": "early", "Week": 1, "Day": 7, "StartTime": "10:00:00", "Duration": 48},
        {"EventType": 1, "EventId": "next", "Week": 0, "Day": 3, "StartTime": "09:00:00", "Duration": 59},
        {"EventType": 1, "EventId": "same hour", "Week": 0, "Day": 3, "StartTime": "09:20:00", "Duration": 40},
        {"EventType": 11, "EventId": "cup", "Week": 0, "Day": 4, "StartTime": "09:00:00", "Duration": 48}]})");
    Patch("remote/ftue_config.json", R"("ShowCompetitionEventAfterLevel": 32)",
          R"("ShowCompetitionEventAfterLevel": 20)");
    OpenMainScreen();
    Device()->SetPermissionStatus(NotificationPermissionStatus::Allowed);
    Leave();
    EXPECT_TRUE(Scheduled().empty()) << "Full hearts, and no event before level 25.";
    ComeBack();

    SetLevelNumber(24);
    Leave();
    EXPECT_TRUE(Scheduled().empty()) << "Level 24 is open to the hunts, not to their notices.";
    ComeBack();

    SetLevelNumber(25);
    const auto progress = Resolve<ProgressSystem::ICompetitionEventProgress>();
    progress->SetEventType(Core::Data::EventId::FlyingLight);
    progress->SetEventId("early_y2026_m3_w9_d7");
    auto board = progress->GetLeaderboardData();
    board->PointsCount = 3;
    progress->SetLeaderboardData(board);
    Leave();
    std::vector<std::string> times;
    for (const Platform::LocalNotification& notification : Scheduled())
        times.push_back(Clock(notification.FireTime));
    // The running event ends on the 3rd at 10:00, so its end is told at 7:00, which the night moves to 8:00; of the two
    // that start in one hour, the first is told; and "early" comes again on the 15th, within the calendar's two weeks.
    EXPECT_THAT(times, testing::UnorderedElementsAre("3 8:00", "4 9:30", "15 10:30"));
}

// The device shows a notification on its own clock, which may stand behind the game's time: it is told the moment on
// that clock of what is left on the game's time, for the hearts and a firefly event's start alike. On the driver's
// clock and on the real one.
class LocalNotificationsOnEitherClock : public LocalNotifications, public testing::WithParamInterface<bool> {};

TEST_P(LocalNotificationsOnEitherClock, TheDeviceIsToldItsOwnClocksMomentWhereverTheClockWasSet) {
    // A hunt on the Friday of every even week: of 6 March and then of 20 March.
    Overlay("remote/event_calendar_data.json", R"({"EventList": [], "EventSoloList": [], "EventCompetitionData": [
        {"EventType": 1, "EventId": "next", "Week": 0, "Day": 5, "StartTime": "15:00:00", "Duration": 53}]})");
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
    const DateTime eventStartTold(2026, 3, 6, 15, 30, 0);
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

// The shipped calendar: the hunts run from its weekly slots, Thursday to Monday of an even week and then Monday to
// Wednesday of the odd week after. A player past level 25 who leaves on Sunday 11 January 2026 at noon is told of the
// hunts of Monday 12 and Thursday 22 January, at 0:30 of each, which the night moves to 8:00; in the running hunt with
// three points, of its end on Monday at midnight, three hours before.
TEST_F(LocalNotifications, TheShippedHuntsAreAnnouncedAndTheirEndToAPlayerWithThreePoints) {
    LaunchAt(DateTime(2026, 1, 11, 12, 0, 0));
    AwaitState("MahjongState");
    Do("become 40");
    Do("restart");
    AwaitState("GameState");
    AwaitOpenCurtain();
    Do("notifications permission Allowed");
    const auto told = [&] {
        Do("focus 0");
        std::vector<std::pair<std::string, std::string>> notices;
        const Json told = Do("notifications");
        for (const Json& notice : told.At("scheduled").Items())
            notices.emplace_back(notice.At("Title").AsString(), notice.At("FireTime").AsString().substr(0, 16));
        Do("focus 1");
        return notices;
    };
    const auto started = testing::Pair("The fireflies are here!", "2026-01-12T08:00");
    const auto startedAgain = testing::Pair("The fireflies are here!", "2026-01-22T08:00");
    const auto ending = testing::Pair("Last hours for the fireflies!", "2026-01-11T21:00");
    EXPECT_THAT(told(), testing::AllOf(testing::Contains(started), testing::Contains(startedAgain),
                                       testing::Not(testing::Contains(ending))));

    const auto progress = Resolve<ProgressSystem::ICompetitionEventProgress>();
    ASSERT_EQ(progress->GetEventId(), "firefly_y2026_m1_w2_d4") << "The player is in the running hunt.";
    for (const int points : {2, 3}) {
        auto board = progress->GetLeaderboardData();
        board->PointsCount = points;
        progress->SetLeaderboardData(board);
        if (points < 3)
            EXPECT_THAT(told(), testing::Not(testing::Contains(ending))) << points;
        else
            EXPECT_THAT(told(), testing::AllOf(testing::Contains(ending), testing::Contains(started))) << points;
    }

    // Three hours before its end the running hunt's end is past telling, and the next hunt's end is not the player's.
    Do("clock 32400");
    const auto late = told();
    EXPECT_THAT(late, testing::Not(testing::Contains(testing::Pair("Last hours for the fireflies!", testing::_))));
    EXPECT_THAT(late, testing::Contains(started));
}

TEST_F(LocalNotifications, AHuntIsAnnouncedOnlyToAPlayerWhomItIsOpenTo) {
    LaunchAt(DateTime(2026, 1, 11, 12, 0, 0));
    AwaitState("MahjongState");
    Do("become 40");
    Do("restart");
    AwaitState("GameState");
    AwaitOpenCurtain();
    Device()->SetPermissionStatus(NotificationPermissionStatus::Allowed);
    // Three points in the running hunt, which a player who has gone back below its level keeps.
    const auto progress = Resolve<ProgressSystem::ICompetitionEventProgress>();
    ASSERT_EQ(progress->GetEventId(), "firefly_y2026_m1_w2_d4");
    auto board = progress->GetLeaderboardData();
    board->PointsCount = 3;
    progress->SetLeaderboardData(board);
    struct Case {
        int Level;
        size_t Hunts;
        size_t Ends;
    };
    // The notices start at level 25, the hunts themselves at 32, and so does the notice of their end.
    for (const auto& [level, hunts, ends] : {Case{24, 0, 0}, Case{31, 0, 0}, Case{32, 2, 1}, Case{40, 2, 1}}) {
        SetLevelNumber(level);
        Leave();
        const auto told = [](const char* title) {
            return static_cast<size_t>(
                std::ranges::count(Scheduled(), std::string(title), &Platform::LocalNotification::Title));
        };
        EXPECT_EQ(told("The fireflies are here!"), hunts) << level;
        EXPECT_EQ(told("Last hours for the fireflies!"), ends) << level;
        ComeBack();
    }
}

// Berlin turns to summer time on Sunday 28 March 2027 at 2:00. The device's clock, set back a day from that Sunday's
// noon, stands on winter time, while what is left of a notice runs on the game's time, which stays on summer time. On
// the driver's clock in the machine's zone, and on the real one.
class LocalNotificationsAcrossSummerTime : public LocalNotifications, public testing::WithParamInterface<bool> {
protected:
    static void SetDeviceClock(DateTime local) { Clock::Advance(local.ToUniversalTime() - Clock::UtcNow()); }

    MachineZoneScope _zone{"Europe/Berlin"};
};

TEST_P(LocalNotificationsAcrossSummerTime, TheDeviceIsToldTheMomentOfItsOwnClockThatIsLeft) {
    // A hunt from Sunday of an odd week at 14:00 to Monday, after a golden cup: 28 March 2027 lies in week 13. It
    // lasts past the morning that the night moves its notice to.
    Overlay("remote/event_calendar_data.json", R"({"EventList": [], "EventSoloList": [], "EventCompetitionData": [
        {"EventType": 11, "EventId": "cup", "Week": 1, "Day": 1, "StartTime": "00:00:00", "Duration": 158},
        {"EventType": 1, "EventId": "sunday", "Week": 1, "Day": 7, "StartTime": "14:00:00", "Duration": 24}]})");
    Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
    Start({.Overlay = OverlayFolder(), .Now = DateTime(2027, 3, 28, 9, 0, 0), .MachineZone = true});
    AwaitState("GameState");
    AwaitOpenCurtain();
    if (GetParam()) {
        const DateTime at = DateTime::UtcNow();
        Clock::UseReal();
        Clock::Advance(at - Clock::UtcNow());
    }
    ASSERT_EQ(DateTime::Now().Hour(), 11) << "The zone is Berlin's, on summer time.";
    SetLevelNumber(60);
    Device()->SetPermissionStatus(NotificationPermissionStatus::Allowed);
    // No heart at 11:27:01: they are full at 13:57:01.
    SetDeviceClock(DateTime(2027, 3, 28, 11, 27, 1, DateTimeKind::Local));
    Hearts()->MakeZero();
    const DateTime full = DateTime(2027, 3, 28, 13, 57, 1, DateTimeKind::Local).ToUniversalTime();
    const DateTime hunt = DateTime(2027, 3, 28, 14, 30, 0, DateTimeKind::Local).ToUniversalTime();
    SetDeviceClock(DateTime(2027, 3, 28, 12, 0, 0, DateTimeKind::Local));

    struct Case {
        const char* Moment;
        DateTime DeviceClock;
        /// The notices on the device's clock, to the second; the hunt's in the night goes to 8:00.
        DateTime Hearts;
        DateTime Hunt;
    };
    const Case cases[] = {
        {"Sunday noon, summer time", DateTime(2027, 3, 28, 12, 0, 0), DateTime(2027, 3, 28, 13, 57, 1),
         DateTime(2027, 3, 28, 14, 30, 0)},
        {"set back a day, winter time", DateTime(2027, 3, 27, 12, 0, 0), DateTime(2027, 3, 27, 13, 57, 1),
         DateTime(2027, 3, 27, 14, 30, 0)},
        {"moved on to the evening", DateTime(2027, 3, 27, 19, 30, 22), DateTime(2027, 3, 27, 21, 27, 23),
         DateTime(2027, 3, 28, 8, 0, 0)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Moment);
        SetDeviceClock(each.DeviceClock.WithKind(DateTimeKind::Local));
        // What the game's time has run on since noon, the notices' moments draw nearer by.
        const TimeSpan since = GameClock::UtcNow() - DateTime(2027, 3, 28, 10, 0, 0, DateTimeKind::Utc);
        Leave();
        std::optional<DateTime> heartsTold;
        std::optional<DateTime> huntTold;
        for (const Platform::LocalNotification& notification : Scheduled())
            (notification.Title == "The fireflies are here!" ? huntTold : heartsTold) =
                notification.FireTime.WithKind(DateTimeKind::Local);
        ASSERT_TRUE(heartsTold);
        EXPECT_NEAR((*heartsTold - (each.Hearts - since)).TotalSeconds(), 0, 1)
            << "The hearts are told for " << heartsTold->ToString("o");
        // Whatever the moves: what is left on the game's time is what the device waits, on the universal clock.
        EXPECT_NEAR((heartsTold->ToUniversalTime() - Clock::UtcNow()).TotalSeconds(),
                    (full - GameClock::UtcNow()).TotalSeconds(), 1);
        EXPECT_TRUE(huntTold);
        const bool night = each.Hunt.Hour() == 8;
        if (huntTold)
            EXPECT_NEAR((*huntTold - (each.Hunt - (night ? TimeSpan() : since))).TotalSeconds(), 0, 1)
                << "The hunt is told for " << huntTold->ToString("o");
        if (huntTold && !night)
            EXPECT_NEAR((huntTold->ToUniversalTime() - Clock::UtcNow()).TotalSeconds(),
                        (hunt - GameClock::UtcNow()).TotalSeconds(), 1);
        ComeBack();
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, LocalNotificationsAcrossSummerTime, testing::Bool(),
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
