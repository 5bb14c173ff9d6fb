/*
 * Plays the popups behind the main screen as a player would, with taps, key presses and timed
 * waits, and checks the menu, the settings and the account settings. Both fixtures open the main
 * screen before each test, so that the bar is ready to tap. What the player sees is read from the
 * visible nodes, and what must last from services, preferences or the clipboard. Many checks hold
 * only at one moment of an animation, so the waits are part of them.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/render/screen.h"
#include "engine/text/text.h"
#include "game/features/player/player_services.h"
#include "game/features/server/connection_model.h"
#include "game/popups/account_settings/account_settings_popup.h"
#include "game/popups/account_settings/avatar_cells.h"
#include "game/popups/menu/menu_popup.h"
#include "game/popups/settings/settings_popup.h"
#include "game/popups/settings/switches.h"
#include "platform/desktop/desktop_device.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Popups {
namespace {

using Features::Server::ConnectionModel;

class TheMenu : public MainScreenScenario {
protected:
    void SetUp() override { OpenMainScreen(); }
    // The session is shared by the whole process and one test here sets it; left in place, it
    // would reach the tests that run afterwards.
    void TearDown() override { ConnectionModel::Session = nullptr; }

    void OpenSettings() {
        TapAndWait("Bar/Settings");
        TapAndWait("OpenSettings");
    }
    // The knob stands right of its anchor when the switch is on, so the sign of x is the state.
    // The row must be visible and its knob at rest.
    static bool IsOn(const std::string& row) { return FindVisible(row + "/Knob")->AnchoredPosition().x > 0; }
    static float Darkness() { return FindVisible("ScreenFade")->GetComponent<Image>()->Color.A; }
};

TEST_F(TheMenu, SlidesInOverADarkScreenAndOffersOnlyWhatWorks) {
    _driver->Tap("Bar/Settings");
    _driver->Wait(0.25);
    EXPECT_NEAR(Darkness(), 0.85f, 0.001f);
    EXPECT_NEAR(FindVisible("Drawer/Paper")->WorldRect().X, 360, 1);
    for (const char* hidden : {"Store", "Calendar", "Roadmap", "UserId", "New"})
        EXPECT_FALSE(IsVisible(std::string("Drawer/") + hidden)) << hidden;

    TapAndWait("Support");
    TapAndWait("Privacy");
    EXPECT_THAT(Resolve<Platform::DesktopLinkOpener>()->Opened,
                testing::ElementsAre(testing::EndsWith("support"), testing::EndsWith("privacy")));

    // The paper's left edge came to rest at 360, so a tap at x = 100 falls outside the drawer and
    // closes it. That Play then works shows that nothing is left in the way of the input.
    _driver->TapAt({100, 900});
    _driver->Wait(0.8);
    EXPECT_FALSE(IsShown("IMenuPopupView"));
    TapAndWait("Play");
    AwaitState("MahjongState");
}

TEST_F(TheMenu, EveryEntryStandsClearOfTheShoreAtEveryShape) {
    for (const Vec2& size :
         {Vec2(540, 960), Vec2(768, 1024), Vec2(720, 1280), Vec2(540, 1260), Vec2(540, 1200), Vec2(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        _driver->Wait(1);
        TapAndWait("Bar/Settings");
        // A player far on, who has the shop, the calendar and the journey as well.
        const auto menu = Resolve<ViewModel>()->GetView<IMenuPopupView>();
        ASSERT_TRUE(menu);
        for (const MenuPopupViewResponse choice :
             {MenuPopupViewResponse::OpenStore, MenuPopupViewResponse::OpenCalendar, MenuPopupViewResponse::OpenRoadmap,
              MenuPopupViewResponse::OpenSaveProgress})
            menu->SetAvailable(choice, true);
        _driver->Wait(0.5);
        std::optional<Rect> shore;
        std::optional<Rect> support;
        for (const VisibleNode& node : VisibleNodes()) {
            if (node.Path.ends_with("Drawer/Shore"))
                shore = node.Bounds;
            if (node.Path.ends_with("Drawer/Column/Support"))
                support = node.Bounds;
        }
        ASSERT_TRUE(shore && support);
        // Y runs downwards here, so the bottom edge is Y plus Height. The least height scales with
        // the screen: on 540x960 the entry must keep 960 / 20 = 48 pixels.
        EXPECT_LE(support->Y + support->Height, shore->Y) << "the last entry ends above the shore";
        EXPECT_GE(support->Height, size.y / 20) << "and is still a button to press";
        TapAndWait("Support");
        Resolve<Platform::DesktopLinkOpener>()->Opened.clear();
        _driver->Tap("Drawer/Close");
        // The next shape taps the bar again, so the menu and the fade must both be gone first.
        Await("the menu to close", [] { return !IsShown("IMenuPopupView") && !IsShown("IScreenFadePopup"); });
    }
}

TEST_F(TheMenu, TheBackKeyClosesTheTopPopupAsItsCloseButtonWould) {
    const auto bare = Game::DescribeGame().Views;
    TapAndWait("Bar/Settings");
    _driver->PressKey("Escape");
    _driver->Wait(0.8);
    EXPECT_FALSE(IsShown("IMenuPopupView"));

    OpenSettings();
    ASSERT_TRUE(IsShown("ISettingsPopupView"));
    _driver->PressKey("Escape");
    _driver->Wait(0.8);
    EXPECT_FALSE(IsShown("ISettingsPopupView"));
    AwaitUnlocked();
    EXPECT_EQ(Game::DescribeGame().Views, bare);

    _driver->PressKey("Escape");
    _driver->Wait(0.8);
    EXPECT_EQ(Game::DescribeGame().Views, bare);
}

TEST_F(TheMenu, CopiesTheUserIdOfASession) {
    // A token of the user "a1-b2", which the game reads but cannot check.
    ConnectionModel::Session = Make<Platform::Nakama::Session>(
        "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJ1aWQiOiJhMS1iMiIsInVzbiI6Imd1ZXN0IiwiZXhwIjo0MTAyNDQ0ODAwfQ.c2ln", "");
    // UserId is hidden without a session, as the first test finds, so the session is in place
    // before the menu opens.
    TapAndWait("Bar/Settings");
    _driver->Tap("UserId");
    _driver->Wait(0.4);
    EXPECT_EQ(Resolve<Platform::IClipboard>()->GetText(), "a1-b2");
    EXPECT_TRUE(IsVisible("Copied"));
    _driver->Wait(0.6);
    EXPECT_FALSE(IsVisible("Copied"));
}

TEST_F(TheMenu, ASwitchActsOnThePressAndLastsOverARestart) {
    OpenSettings();
    EXPECT_TRUE(IsOn("Music"));
    EXPECT_FALSE(IsOn("Vibration"));
    EXPECT_TRUE(IsVisible("Notifications"));

    const Vec2 music = FindVisible("Music")->WorldRect().Center();
    // World y grows upwards while the driver counts from the top, so y is turned over in a height
    // of 1920: a switch at y = 1200 is pressed at 720. The mixer is read before the release, which
    // proves that the press alone switches.
    _driver->Press({music.x, 1920 - music.y});
    EXPECT_EQ(Audio::Mixer().GetFloat("Music"), -80);
    _driver->Release();
    // Vibration starts off, so the tap that turns Sound and Voice off turns it on.
    for (const char* row : {"Sound", "Voice", "Vibration"})
        TapAndWait(row);
    // The fallback is 1, so a key that was never saved fails instead of passing for off.
    for (const char* key : {"settings_music", "settings_sfx", "settings_voice"})
        EXPECT_EQ(Preferences::GetInt(key, 1), 0) << key;

    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitUnlocked();
    OpenSettings();
    EXPECT_FALSE(IsOn("Music"));
    EXPECT_TRUE(IsOn("Vibration"));
}

TEST_F(TheMenu, NoSwitchMovesWhileTheSettingsAppear) {
    Views()->Show<ISettingsPopupView>();
    const Handle<NotificationSwitch> notifications = NodeOf(Resolve<ViewModel>()->GetView<ISettingsPopupView>())
                                                         ->GetComponentInChildren<NotificationSwitch>(Search::All);
    notifications->GetNode().SetActive(true);
    // The popup was shown without waiting for it, so after 0.1 seconds it is still appearing and
    // both taps must be lost. The wait within the tap on Music lets it finish, after which the
    // same tap on Notifications works.
    _driver->Wait(0.1);
    _driver->Tap("Notifications");
    TapAndWait("Music");
    EXPECT_FALSE(notifications->IsOn());
    EXPECT_FALSE(IsOn("Notifications"));
    EXPECT_TRUE(IsOn("Music"));

    TapAndWait("Notifications");
    EXPECT_TRUE(IsOn("Notifications"));
}

TEST_F(TheMenu, EachSettingsLabelEndsWellShortOfItsSwitch) {
    Screen::SetSize({540, 960});
    _driver->Wait(1);
    OpenSettings();
    _driver->Wait(0.5);
    int rows = 0;
    for (const std::string row : {"Sound", "Music", "Voice", "Vibration", "Notifications"}) {
        if (!IsVisible(row + "/Label"))
            continue;
        ++rows;
        const Handle<Text> label = FindVisible(row + "/Label")->GetComponent<Text>();
        const Node& node = label->GetNode();
        // Measures the drawn text and not the label's box, which may be wider than the words.
        const Rect ink = PixelSpaceOf(node).Bounds(label->RebuildLayout().Bounds);
        const float end =
            std::max(WorldToScreen(node, Vec3(ink.Min(), 0)).x, WorldToScreen(node, Vec3(ink.Max(), 0)).x);
        float track = 0;
        for (const VisibleNode& visible : VisibleNodes())
            track = visible.Path.ends_with(row + "/Track") ? visible.Bounds.X : track;
        ASSERT_GT(track, 0) << row;
        EXPECT_GE(track - end, 20) << row << " runs up to its switch";
    }
    // Hidden rows are skipped, so this count keeps the test from passing on an empty popup.
    EXPECT_GE(rows, 4);
}

class TheAccountSettings : public MainScreenScenario {
protected:
    void SetUp() override {
        OpenMainScreen();
        TapAndWait("Bar/Avatar");
    }
    // Fourteen presses empty a field of up to fourteen characters; a longer name would leave its
    // beginning before the new one.
    void Retype(const std::string& name) {
        _driver->Tap("Name");
        for (int i = 0; i < 14; ++i)
            _driver->PressKey("Backspace");
        _driver->Type(name);
    }
    void AwaitAdsEnd() {
        Await("the advertisement to end", [] { return !IsShown("IFakeAdsPopupView"); });
        _driver->Wait(0.2);
    }
    static Ref<Features::Player::IAvatarService> Avatars() { return Resolve<Features::Player::IAvatarService>(); }
    static std::string WornAvatar() { return Resolve<Features::Player::IProfileService>()->GetProfile()->AvatarID(); }

    /// The cell of avatar_001, which an advertisement opens.
    const std::string _adCell = "Cell 0 to 3/Second";
};

TEST_F(TheAccountSettings, RefusesOddCharactersAndShortNames) {
    // The space, the signs and ё are dropped, which leaves two characters, one short of the three
    // that a name needs.
    Retype("Яa _-[ё");
    EXPECT_EQ(TextOf("Name/Label"), "Яa");
    EXPECT_FALSE(CanPress("Confirm"));
    // Held by handle, since a search among visible nodes could not find the message once it is
    // hidden. It is still up after 4.4 seconds and gone after 4.7.
    const Handle<Node> error = FindVisible("Panel/Name")->Parent()->Find("Error");
    _driver->Wait(4.4);
    EXPECT_TRUE(error->IsActive());
    _driver->Wait(0.3);
    EXPECT_FALSE(error->IsActive());

    TapAndWait("Confirm");
    EXPECT_THAT(TextOf("Error"), testing::HasSubstr("3 characters"));
    _driver->Type("7");
    TapAndWait("Confirm");
    TapAndWait("Bar/Settings");
    EXPECT_EQ(TextOf("Nickname"), "Яa7");
}

TEST_F(TheAccountSettings, TheMenuShortensANameOfTenCharacters) {
    // Length is counted in letters and not in bytes: nine Cyrillic letters, 18 bytes in UTF-8,
    // stay whole, while ten letters become the first eight and two dots.
    for (const auto& [typed, shown] :
         {std::pair{"Abcdefghij", "Abcdefgh.."}, {"Абвгдежзи", "Абвгдежзи"}, {"Абвгдежзик", "Абвгдежз.."}}) {
        Retype(typed);
        TapAndWait("Confirm");
        TapAndWait("Bar/Settings");
        EXPECT_EQ(TextOf("Nickname"), shown);
        TapAndWait("Account");
    }
}

TEST_F(TheAccountSettings, AWatchedAdvertisementOpensAnAvatarWithoutSelectingIt) {
    TapAndWait("Cell 4 to 7/Second/Root");
    EXPECT_THAT(TextOf("Error"), testing::HasSubstr("avatar"));

    TapAndWait(_adCell + "/Root");
    TapAndWait("Cancel");
    EXPECT_FALSE(Avatars()->GetAvatarIsOpen("avatar_001"));

    TapAndWait(_adCell + "/Root");
    AwaitAdsEnd();
    EXPECT_TRUE(Avatars()->GetAvatarIsOpen("avatar_001"));
    EXPECT_TRUE(IsVisible(_adCell + "/New"));
    EXPECT_FALSE(IsVisible(_adCell + "/Selected"));

    // The advertisement only opened the avatar; this tap selects it and clears its mark as new.
    // The player goes on wearing avatar_021 until Confirm.
    TapAndWait(_adCell + "/Root");
    EXPECT_EQ(FindAllVisible("Selected").size(), 1);
    EXPECT_TRUE(Resolve<Features::Player::IAvatarNotification>()->AllAvatarsIsCheck());
    EXPECT_EQ(WornAvatar(), "avatar_021");
    TapAndWait("Confirm");
    EXPECT_EQ(WornAvatar(), "avatar_001");
}

TEST_F(TheAccountSettings, TheTappedAvatarOpensWhateverBecomesOfItsCell) {
    const Handle<AvatarRowCellView> cell = FindVisible(_adCell + "/Root")->GetComponentInParent<AvatarRowCellView>();
    TapAndWait(_adCell + "/Root");
    // Gives the cell another avatar while the advertisement runs. The reward must go to
    // avatar_001, which was tapped, and the cell must go on offering the video for avatar_002.
    cell->SetData(Make<AvatarCellData>(Avatars()->GetAvatarFromId("avatar_002")), {});
    AwaitAdsEnd();
    EXPECT_TRUE(Avatars()->GetAvatarIsOpen("avatar_001"));
    EXPECT_FALSE(Avatars()->GetAvatarIsOpen("avatar_002"));
    EXPECT_TRUE(IsVisible(_adCell + "/Video"));

    // Counting from 0, the fourth cell holds avatar_003. It must open even though the popup is
    // hidden before the advertisement ends.
    TapAndWait("Cell 0 to 3/Fourth/Root");
    Views()->HideView<IAccountSettingsPopupView>();
    AwaitAdsEnd();
    EXPECT_TRUE(Avatars()->GetAvatarIsOpen("avatar_003"));
}

}
}
