/*
 * Checks the services behind the main screen, among them coins, sound, advertisements, analytics,
 * the camera and tooltips, by calling them in a running game. A test boots, resolves a service
 * from the container, calls it and then reads its state, the visible nodes or the log. Analytics
 * events are gathered from diagnostic lines by a listener that lives as long as the fixture, so
 * tests clear the list before the action they measure.
 */
#include "core/data/avatar.h"
#include "core/services/ads_service.h"
#include "core/services/camera_service.h"
#include "core/services/settings_progress.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/views/view_holder.h"
#include "driver/puzzle_access.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/services/analytics/journey_analytic_service.h"
#include "game/services/auto_player_full_screen_item.h"
#include "game/services/ignore_sound_service.h"
#include "puzzle/api/progress.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

using Core::Services::IAdsService;
using Core::Tooltips::ITooltipController;
using Core::Tooltips::TooltipType;
using Features::ProgressSystem::ICoinProgress;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using enum Core::ResourceSystem::ResourceType;

namespace {

class PlatformServices : public ShellScenario {
protected:
    void BootToMainScreen() {
        // Patched before the launch, so the first start already reads it. With 0 a new player
        // comes to the main screen; the test of a won level uses 99 and stays in the levels.
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        Launch();
        AwaitMainScreen();
    }
    // The preference is stored by a running game and taken up by the restart. The events of both
    // starts are then dropped, which lets a test name the exact list it expects.
    void BootWithAnalyticsLog() {
        BootToMainScreen();
        Preferences::SetString("debug_analytics_key", "true");
        _driver->Restart();
        AwaitMainScreen();
        _events.clear();
    }
    void AwaitMainScreen() {
        AwaitState("GameState");
        _driver->Wait(3);
    }
    // A tooltip has one tail, so counting the tails counts the tooltips.
    static size_t OpenTooltips() { return FindAllVisible("Body/Tail").size(); }

    std::vector<std::string> _events;
    // Declared after `_events` because it writes there: members are destroyed in reverse order, so
    // the listener goes before its list does.
    Diagnostics::Listener _listener{[this](auto, std::string_view line) {
        if (ContainsText(line, "[$$]"))
            _events.emplace_back(line);
    }};
};

}

TEST_F(PlatformServices, StartCoinsComeOnceAndTheMusicSwitchLastsOverARestart) {
    BootToMainScreen();
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), 3000);
    EXPECT_GT(Audio::Mixer().GetFloat("Music"), -80);
    Resolve<Core::Services::IAudioProgress>()->SetMusicState(false);
    // The switch acts at once, by setting the mixer's value to -80; the same value must come back
    // after the restart.
    EXPECT_EQ(Audio::Mixer().GetFloat("Music"), -80);

    _driver->Restart();
    AwaitMainScreen();
    // A second grant of the starting coins would make this 6000.
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), 3000);
    EXPECT_EQ(Audio::Mixer().GetFloat("Music"), -80);
}

TEST_F(PlatformServices, ARewardedAdvertisementPaysOnlyWhenItIsWatched) {
    BootToMainScreen();
    // Hands back the task half a second into the advertisement, when the popup is up and can be
    // read or cancelled.
    auto show = [&] {
        Task<bool> paid = Resolve<IAdsService>()->ShowRewarded("place");
        _driver->Wait(0.5);
        return paid;
    };
    Task<bool> paid = show();
    EXPECT_EQ(TextOf("FakeAdsPopup/Caption"), "Rewarded Ads ");
    // Together with the half second above this makes 2.2 s, by when the advertisement has run to
    // its end and pays.
    _driver->Wait(1.7);
    EXPECT_TRUE(paid.Result());

    paid = show();
    _driver->Tap("FakeAdsPopup/Cancel");
    _driver->Wait(0.2);
    EXPECT_FALSE(paid.Result());

    auto settings = Resolve<Platform::PlatformSettings>();
    // Without the popup the outcome is taken from the settings: first a paid one, then, once set
    // to unavailable, an unpaid one for both kinds of advertisement.
    settings->FakeAdsPopup = false;
    EXPECT_TRUE(show().Result());
    settings->Ads = Platform::AdOutcome::Unavailable;
    EXPECT_FALSE(show().Result());
    EXPECT_FALSE(Resolve<IAdsService>()->ShowInterstitial("place").Result());
}

TEST_F(PlatformServices, CoinsAreReportedOnceAfterStartingOver) {
    BootWithAnalyticsLog();
    const Handle<Container> before = InnermostContainer();
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true});
    _driver->Wait(10);
    // Makes sure that the restart really built a new container; otherwise the single report below
    // would prove nothing.
    ASSERT_FALSE(before == Handle<Container>(InnermostContainer()));

    _events.clear();
    Resolve<ICoinProgress>()->AddCoins(5, "");
    // Exactly one event: a listener left over from the old container would add a second. `param1`
    // is the gain and `param2` the balance before it, 3000 rather than 3005.
    EXPECT_THAT(_events,
                ElementsAre(HasSubstr("name: soft_income,\n param1: 5,\n param2: 3000,\n param4: {\"hearts\"")));
}

TEST_F(PlatformServices, AWonLevelIsReportedUnderOneNumberWithItsBoosters) {
    using namespace Mahjong::API;
    Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 99)");
    // Level 12 gets the contents of level 1.
    Overlay("levels/main/012.json", Assets::ReadText("levels/main/001.json"));
    Boot();
    Preferences::SetString("debug_analytics_key", "true");
    // The stored number is one behind the reported one: 11 here becomes L12 in the events.
    Resolve<IMahjongLevelProgress>()->SetLevelNumber(11, true);
    Resolve<IBoosterProgress>()->AddBoosterCount(BoosterType::Glove, 2, "test");
    // Marks the tutorials as seen, so that none steps between the taps below.
    for (TutorialTypes tutorial : EnumValues<TutorialTypes>())
        Resolve<IMahjongProgress>()->MarkTutorialViewed(tutorial);
    _driver->Restart();
    AwaitState("MahjongState");
    _driver->Wait(5);

    for (int use = 0; use < 2; ++use) {
        _driver->TapAt(TapPointOf(*TilesOnField().front()));
        _driver->Wait(1);
        _driver->Tap("BoosterPanel/Glove");
        _driver->Wait(3);
    }
    ASSERT_EQ(Do("play").At("result").AsString(), "won");
    _driver->Wait(6);

    // Keeps the level and booster events; the rest of the log would break the exact list.
    std::erase_if(_events, [](const std::string& event) {
        return !ContainsText(event, "name: level_") && !ContainsText(event, "name: booster_used");
    });
    // Two uses of the glove give one event with the count 2, and it comes after the level's
    // completion.
    EXPECT_THAT(_events, ElementsAre(HasSubstr("level_started, \n tag: L12, \n param1: 12,"),
                                     HasSubstr("level_completed, \n tag: L12, \n param1: 12,"),
                                     HasSubstr("booster_used, \n tag: glove, \n param1: 2,")));
}

TEST_F(PlatformServices, AChangeOfChapterIsReportedOnce) {
    BootWithAnalyticsLog();
    auto journey = Resolve<Services::JourneyAnalyticService>();
    journey->TrySendNewChapterId("a");
    journey->TrySendNewChapterId("a");
    journey->TrySendNewChapterId("b");
    // Three calls, four events. The first "a" closes a chapter that has no id, so `param1` is
    // absent, and opens "a"; the repeated "a" adds nothing; "b" closes "a" and opens itself.
    EXPECT_THAT(_events, ElementsAre(HasSubstr("chapter_finished,\n param2"), HasSubstr("unlocked,\n param1: a"),
                                     HasSubstr("finished,\n param1: a"), HasSubstr("unlocked,\n param1: b")));
}

TEST_F(PlatformServices, ARepairThatStartsIsReportedAsContentUnderItsNumber) {
    BootWithAnalyticsLog();
    const auto& repairs = Resolve<Services::ContentSerialNumberDefault>()->Repairs;
    // Looks the repair up by its number, so the test does not depend on the id that holds it.
    const auto second = std::ranges::find_if(repairs, [](const auto& repair) { return repair.second == 2; });
    ASSERT_NE(second, repairs.end());
    _events.clear();
    Resolve<Services::JourneyAnalyticService>()->SendRepairStartedEvent(second->first);
    EXPECT_THAT(_events, ElementsAre(AllOf(HasSubstr("view_content"), HasSubstr("param1: 2,"), HasSubstr("param2: 0,"),
                                           HasSubstr("param3: " + second->first))));
}

TEST_F(PlatformServices, TheProjectCameraSwitchesOnlyBehindAClosedCurtain) {
    BootToMainScreen();
    const Handle<Camera> camera = Resolve<Core::Services::ICameraService>()->ProjectCamera();
    auto curtains = Resolve<Components::ICurtainService>();
    // `enabled` is the state the camera must have once the curtain is closed: off on entering, on
    // again on leaving.
    for (bool enabled : {false, true}) {
        const auto closing = enabled ? curtains->ExitFadeIn() : curtains->EnterFadeIn();
        _driver->Wait(0.2);
        // At 0.2 s the curtain is still closing, and a switch now would be seen, so the camera
        // must keep its former state.
        EXPECT_NE(camera->IsEnabled(), enabled);
        Await("the curtain to close", [&] { return closing.IsDone(); });
        EXPECT_EQ(camera->IsEnabled(), enabled);
        // The closed curtain is held by the object that the fade returns; it is disposed before
        // the wait for an open curtain.
        closing.Result()->Dispose();
        AwaitOpenCurtain();
    }
}

TEST_F(PlatformServices, OnlyAStageThatIsMarkedSilentStopsTheMusic) {
    // "storm" stands in two entries, and just the second carries the flag, so the search may not
    // stop at the first match. "harbour" is listed without the flag and must keep its music.
    Overlay("story/silent_stages.config.json", R"({"$type": "IgnoreSoundsConfig", "IgnorePlaces": [
        {"StageId": ["storm", "harbour"]}, {"StageId": ["storm"], "IgnoreMainTheme": true}]})");
    BootToMainScreen();
    // The harbour goes first, while the music still plays, as its check needs.
    for (const auto& [id, isSilent] : {std::pair("harbour", false), {"storm", true}}) {
        auto stage = Make<Core::Data::Stage>();
        stage->Id = id;
        EXPECT_EQ(Resolve<Services::IIgnoreSoundsService>()->TryStopMusic(*stage), isSilent);
        EXPECT_NE(Resolve<Core::SoundSystem::ISoundService>()->IsMusicPlayed(), isSilent);
    }
}

TEST_F(PlatformServices, TheAutomaticPlayerPressesAFullScreenItemAfterThreeSeconds) {
    struct PlayingAutoPlayer : Features::InGameDebug::IAutoPlayer {
        bool IsAutoPlayer() const override { return true; }
        void SetAutoPlayer(bool) override {}
    };
    BootToMainScreen();
    const Handle<Button> button = FindVisible("Bar/Settings")->GetComponent<Button>();
    // The game's own automatic player is off, so this call must press nothing. The check 3.9 s
    // later, with the menu still closed, covers it as well.
    Services::AutoPlayerFullScreenItem(*button, *Resolve<Features::InGameDebug::IAutoPlayer>());
    _driver->Wait(1);
    Services::AutoPlayerFullScreenItem(*button, *Make<PlayingAutoPlayer>());
    // 2.9 s and then 3.4 s after the second call: the press falls between the two checks.
    _driver->Wait(2.9);
    EXPECT_FALSE(IsShown("IMenuPopupView"));
    _driver->Wait(0.5);
    EXPECT_TRUE(IsShown("IMenuPopupView"));
}

TEST_F(PlatformServices, ATooltipStaysInsideTheScreenAndGoesAfterFiveSecondsOrAPress) {
    BootToMainScreen();
    auto show = [&](const char* id, float x) {
        return Resolve<ITooltipController>()->ShowRewardsTooltip(
            id, {{Gloves, 0}, {Bombs, 2}, {NoAds, 3}, {Coins, 500}}, Vec3(x, 900, 0), TooltipType::DailyRewardBox);
    };
    // The two places mirror each other, 70 units from the left edge and 70 from the right.
    for (float x : {70.0f, 1010.0f}) {
        const Task<> shown = show("box", x);
        // 4.9 s and, further down, 5.4 s enclose the five seconds that a tooltip stays.
        _driver->Wait(4.9);
        // The gloves with the amount zero take no slot, so the bombs come first, the days without
        // ads second, and a fourth slot does not exist.
        EXPECT_EQ(TextOf("Body/Slot1/Amount"), "x2");
        EXPECT_EQ(TextOf("Body/Slot2/Amount"), "3d");
        EXPECT_FALSE(IsVisible("Body/Slot4/Amount"));
        const Rect bubble = FindVisible("Body/Background")->WorldRect();
        // Takes the margin on the nearer side, whichever that is, and expects the bubble to be
        // held 26 units from the edge.
        EXPECT_NEAR(std::min(bubble.Min().x, 1080 - bubble.Max().x), 26, 1);
        _driver->Wait(0.5);
        EXPECT_EQ(shown.Status(), TaskStatus::Succeeded);
        EXPECT_EQ(OpenTooltips(), 0u);
    }

    const Task<> pressedAway = show("box", 540);
    _driver->Wait(1);
    _driver->TapAt({540, 2});
    // Asked again right after the press, the same id gives a finished task and opens nothing. A
    // different id does open, which leaves one tooltip at the end.
    EXPECT_TRUE(show("box", 540).IsDone());
    show("other", 540);
    _driver->Wait(1);
    // A press cancels the task, whereas running out of time completes it.
    EXPECT_EQ(pressedAway.Status(), TaskStatus::Cancelled);
    EXPECT_EQ(OpenTooltips(), 1u);
}

TEST_F(PlatformServices, TooltipsOfEveryKindOutliveWhatTheyHangOn) {
    BootToMainScreen();
    auto tooltips = Resolve<ITooltipController>();
    auto whale = Make<Core::Data::AvatarImageStorage>();
    whale->id = "avatar_055";
    whale->sprite = Sprite::Get("profile/avatars/avatar_055");
    const ITooltipController::Rewards rewards{{Coins, 1500}, {Bombs, 2}, {FreeLives, 30}, {Gloves, 1}};
    const Handle<Node> owner = Node::Create("Owner", Resolve<IViewHolder>()->Popups());
    // Hangs every anchor under one owner, so that a single call takes them all away.
    auto at = [&](Vec2 position) {
        Handle<Node> anchor = Node::Create("Anchor", owner);
        anchor->SetLocalPosition(position);
        return anchor;
    };
    const auto type = TooltipType::RoadmapCell;
    tooltips->ShowTextTooltip("a", "Unlocks at level 20", at({-460, 680}), type);
    tooltips->ShowRewardsTooltip("b", rewards, at({450, 380}), type);
    tooltips->ShowRewardsAndTextTooltip("c", "Finish three more repairs to open the box and get all of this", rewards,
                                        {400, 900, 0}, type);
    tooltips->ShowAvatarTooltip("d", whale, "New avatar", at({-340, -700}), type);
    tooltips->ShowRewardsAndAvatarTooltip("e", whale, rewards, "New avatar", at({250, -800}), type);
    _driver->Wait(1);
    EXPECT_EQ(OpenTooltips(), 5u);

    // The anchors go while the tooltips are still up; closing must not need them. With the second
    // already played, the wait below passes the five seconds.
    owner->Destroy();
    _driver->Wait(5);
    EXPECT_EQ(OpenTooltips(), 0u);
    // Uses the id "d" again: the tooltip that lost its anchor must not keep the id taken.
    tooltips->ShowAvatarTooltip("d", whale, "Again", Resolve<IViewHolder>()->Popups(), type);
    _driver->Wait(1);
    EXPECT_EQ(OpenTooltips(), 1u);
}

}
