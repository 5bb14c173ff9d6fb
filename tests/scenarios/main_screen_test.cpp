#include "main_screen_scenario.h"

#include "engine/audio/audio.h"
#include "engine/render/screen.h"
#include "game/fsm/state_machine.h"
#include "game/rules/app_rules.h"
#include "game/screens/core/mahjong_open_rule.h"
#include "game/screens/core/screen_buttons_order.h"
#include "runtime/strings.h"
#include "runtime/task.h"

namespace Pelagrin::Game {
namespace {

using Screens::Core::MahjongEnterType;
using Screens::Core::MahjongOpenRule;
using Screens::Core::ScreenButtonType;
using testing::ElementsAre;
using testing::HasSubstr;

using TheMainScreen = MainScreenScenario;

TEST_F(TheMainScreen, SlidesInStartsTheLevelAndLeaves) {
    OpenMainScreen();
    // The number set is one behind the level on the button: 4 here gives "Level 5" below.
    SetLevelNumber(4);
    // Taken before the screen goes away and compared at the very end, so a hide, a show, a level
    // and the way back must together add no new start of the music.
    const int musicStarts = Audio::TimesPlayed("main_music");
    ASSERT_GT(musicStarts, 0);
    const Handle<Node> anchor = MainScreen()->PlayButton;
    const float shownY = anchor->AnchoredPosition().y;
    Views()->HideView<Screens::Main::IMainScreenView>();
    _driver->Wait(0.6);
    // Hidden means that even the anchor's largest y is at or under 0, so no strip of the button is
    // left on the screen.
    EXPECT_LE(anchor->WorldRect().Max().y, 0);

    Views()->Show<Screens::Main::IMainScreenView>(Resolve<Screens::Core::MainScreenModel>());
    // 0.15 s falls inside the slide: the anchor must be strictly between 0 and its resting height,
    // which a jump straight to the end would fail, and the button must not answer yet.
    _driver->Wait(0.15);
    EXPECT_THAT(anchor->AnchoredPosition().y, testing::AllOf(testing::Gt(0), testing::Lt(shownY)));
    EXPECT_FALSE(CanPress("GoMahjongButton/Play"));
    AwaitUnlocked();
    EXPECT_EQ(TextOf("Play/Label"), "Level 5");
    // Exactly one of each, since a second show that made the parts without removing the old ones
    // would leave two on top of each other.
    EXPECT_EQ(FindAllVisible("GoMahjongButton/Play").size(), 1);
    EXPECT_EQ(FindAllVisible("Bar/Settings").size(), 1);

    TapAndWait("Play");
    AwaitState("MahjongState");
    EXPECT_FALSE(IsVisible("GoMahjongButton/Play"));
    EXPECT_FALSE(IsVisible("Bar/Settings"));

    _driver->Wait(3);
    // The way out of a level takes three taps, and each button appears only through the one before
    // it, hence the wait after each tap.
    for (const char* button : {"Gear", "SettingsColumn/Exit", "Leave"})
        TapAndWait(button);
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_EQ(Audio::TimesPlayed("main_music"), musicStarts) << "the music began again on another screen";
}

// On a screen wider than a phone the buttons keep to the phone-wide column of the picture and the status bar, and
// on a phone the column is the whole screen.
// A popup's close comes with its panel: settings' close showed nine frames after the panel and More lives' eight, so
// that a shot could catch a whole panel without its way out.
TEST_F(TheMainScreen, APopupsCloseComesWithItsPanel) {
    OpenMainScreen();
    // The settings open from the menu.
    const struct {
        // The last tap is the one that opens the popup and is measured; those before it only lead
        // there.
        std::vector<std::string> Taps;
        std::string Popup;
    } cases[] = {{{"Bar/Settings", "OpenSettings"}, "SettingsPopup"}, {{"Counters/Hearts"}, "HealthStorePopup"}};
    for (const auto& [taps, popup] : cases) {
        SCOPED_TRACE(popup);
        // Stops one short of the end: settings get one leading tap, "Bar/Settings", while the
        // hearts counter has a single tap and skips the loop.
        for (size_t tap = 0; tap + 1 < taps.size(); ++tap)
            TapAndWait(taps[tap]);
        int frame = 0;
        std::optional<int> panelFrame;
        std::optional<int> closeFrame;
        // Set before the opening tap so that no frame of the popup is missed. It writes to this
        // pass's locals by reference, so it has to be cleared before they go out of scope.
        _eachFrame = [&] {
            ++frame;
            if (!panelFrame && IsVisible(popup + "/Panel"))
                panelFrame = frame;
            // The cross inside the button is looked for, not the button's node, because the cross
            // is what the player sees.
            if (!closeFrame && IsVisible(popup + "/Panel/Close/Cross"))
                closeFrame = frame;
        };
        _driver->Tap(taps.back());
        // Both frames must be known before `*closeFrame` is read, and the `&&` order sees to that.
        // The popup then runs on for 20 more frames before the watch ends.
        Await("the popup", [&] { return panelFrame && closeFrame && frame > *closeFrame + 20; });
        _eachFrame = nullptr;
        // One frame of delay is allowed: with the panel at frame 30 the cross may come at 31 but
        // not at 32. A cross that comes before the panel passes too.
        EXPECT_LE(*closeFrame, *panelFrame + 1) << "the panel shows at frame " << *panelFrame;
        _driver->PressKey("Escape");
        Await("the popups to close",
              [] { return !IsShown("ISettingsPopupView") && !IsShown("IHealthStorePopupView"); });
        _driver->Wait(1);
        // The next case taps the status bar again, which works only once the screen has unlocked.
        AwaitUnlocked();
    }
}

TEST_F(TheMainScreen, ItsButtonsKeepToThePhoneWideColumnOfAWideScreen) {
    OpenMainScreen();
    for (const Vec2& size : {Vec2(1280, 720), Vec2(540, 960), Vec2(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        _driver->Wait(1);
        // The status bar's column (`ClampAspectRatio`): three quarters of the height at most.
        const float width = std::min(size.x, size.y * 0.75f);
        // At 1280x720 the column is 540 wide and runs from 370 to 910; at 540x960 and 1080x2400
        // the width is the smaller term, so it runs from 0 to the full width.
        const float left = (size.x - width) / 2, right = left + width;
        std::vector<VisibleNode> buttons;
        // Only nodes that take taps are held to the column; a picture under the same parent may
        // reach past it.
        for (const VisibleNode& node : VisibleNodes())
            if (node.Path.find("/MainScreen/Column/") != std::string::npos && node.Tappable)
                buttons.push_back(node);
        // Without this a changed node path would empty the list, and the loop below would pass
        // with nothing checked.
        EXPECT_GE(buttons.size(), 3U) << "the play, journey and super slot buttons";
        // One unit of slack on either side absorbs rounding in the layout.
        for (const VisibleNode& button : buttons)
            EXPECT_TRUE(button.Bounds.X >= left - 1 && button.Bounds.Max().x <= right + 1)
                << button.Path << " at [" << button.Bounds.X << ", " << button.Bounds.Max().x << "] stands outside ["
                << left << ", " << right << "]";
    }
}

// A new player starts in the first level, under which the main screen is made but not yet shown. Its anchors wait
// just outside the phone-wide column, which on a wider window is still on the screen: none of it may show over the
// level, nor take a tap there.
TEST_F(TheMainScreen, NoneOfItShowsOverANewPlayersFirstLevelAtAnyShape) {
    Start({.Size = {1280, 720}});
    AwaitState("MahjongState");
    AwaitVisible("TutorialText/Line");
    // The test is about a screen that is not shown yet; if it were already shown, finding its
    // nodes would prove nothing.
    ASSERT_FALSE(IsShown("IMainScreenView"));
    for (const Vec2& size :
         {Vec2(1280, 720), Vec2(540, 960), Vec2(540, 1260), Vec2(720, 1280), Vec2(768, 1024), Vec2(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        _driver->Wait(1);
        // Every visible node counts here, tappable or not, since a mere picture over the level is
        // wrong as well.
        for (const VisibleNode& node : VisibleNodes())
            EXPECT_EQ(node.Path.find("/MainScreen/"), std::string::npos) << node.Path << " shows over the level";
    }
}

TEST_F(TheMainScreen, ThePlayButtonMarksTheDifficulty) {
    // What the play button must show for one level number; an empty title or multiplier means that
    // its text is switched off.
    struct Case {
        int LevelNumber;
        std::string Title;
        std::string Multiplier;
        float LabelHeight;
    };
    OpenMainScreen();
    const auto multipliers = Resolve<::Mahjong::API::IMultiplierConfigService>();
    // Measured on the screen as it first opens, where the level carries no mark, and used as the
    // expected height for the plain case.
    const float easyHeight = FindVisible("Play/Label")->Size().y;
    // A disabled text counts as empty, because it may still hold the words of an earlier level.
    auto shownText = [](const char* path) {
        const Handle<Text> text = MainScreen()->PlayButton->Find(path)->GetComponent<Text>();
        return text->IsEnabled() ? text->GetText() : "";
    };

    // The multipliers come from the game's own service, so a change in the configuration does not
    // break the test. Bonus has a title but no multiplier. The plain level comes last, after three
    // marked ones, and so also proves that the marks go away and the label grows back.
    for (const Case& level : {Case{10, "HARD", Format("REWARDS x{0}", multipliers->HardLevel()), 100},
                              Case{19, "SUPER HARD", Format("REWARDS x{0}", multipliers->SuperHardLevel()), 100},
                              Case{14, "BONUS", "", 100}, Case{11, "", "", easyHeight}}) {
        SCOPED_TRACE(level.LevelNumber);
        SetLevelNumber(level.LevelNumber);
        // The number is set first and the screen shown afterwards, so that the button is made up
        // for the new level.
        ShowAgain();
        EXPECT_EQ(shownText("Difficulty"), level.Title);
        EXPECT_EQ(shownText("Multiplier"), level.Multiplier);
        EXPECT_EQ(MainScreen()->PlayButton->Find("Outline")->GetComponent<Image>()->IsEnabled(), !level.Title.empty());
        EXPECT_EQ(FindVisible("Play/Label")->Size().y, level.LabelHeight);
    }
}

// The main screen makes its parts again each time it comes back; none of them may leave a timer running that the next
// making does not stop, or a long session piles timers up (the chain offer's countdown did, once a level).
TEST_F(TheMainScreen, ComingBackAgainAndAgainLeavesNoMoreTimersRunning) {
    // One return is made before counting, so the baseline already holds whatever a first return
    // starts for good.
    OpenMainScreen();
    ShowAgain();
    _driver->Wait(2);
    const size_t before = LiveTaskCount();
    // Six returns against a slack of two: one task left behind by each return would add six and
    // fail, while a stray short task or two does not.
    for (int again = 0; again < 6; ++again)
        ShowAgain();
    _driver->Wait(2);
    EXPECT_LE(LiveTaskCount(), before + 2) << Join("\n", LiveTaskNames());
}

// Stands in for an offer's button: it has a type to be sorted by and nothing else, so the order
// can be tested without any offer running.
class OfferButton final : public Component, public Screens::Core::ISortableScreenElement {
public:
    explicit OfferButton(Game::ScreenButtonType type) : _type(type) {}
    Game::ScreenButtonType ScreenButtonType() const override { return _type; }

private:
    Game::ScreenButtonType _type;
};

// A part whose making fails. It lets a frame pass before it throws, so the error comes out of a
// resumed task and not out of the call itself.
struct FailingPart final : Screens::Core::IMainScreenPartsFactory {
    Task<> MainScreenCreated(bool) override {
        co_await NextFrame();
        throw std::runtime_error("no picture");
    }
};

TEST_F(TheMainScreen, OpensWithItsButtonsInOrderWhenAPartFails) {
    using enum ScreenButtonType;
    OpenMainScreen();
    const Handle<Node> offers = MainScreen()->OffersLayout;
    // Added in an order that differs from the expected one, so the check below fails if no sorting
    // takes place.
    for (ScreenButtonType type : {StarBoxButton, NoAdsButton, LuckyCouponButton, StarterPackButton, ChainOfferButton})
        Node::Create(ToString(type), offers)->AddComponent<OfferButton>(type);
    // Bound before the screen is shown again, because the parts are made during that show.
    InnermostContainer()->Bind<FailingPart>();

    ShowAgain();

    // The failure must be reported, and exactly once, while the screen still unlocks and sorts its
    // buttons.
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("no picture")));
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
    std::vector<std::string> order;
    for (const Ref<Node>& button : offers->Children())
        order.push_back(button->Name());
    EXPECT_THAT(order, ElementsAre("NoAdsButton", "StarterPackButton", "ChainOfferButton", "LuckyCouponButton",
                                   "StarBoxButton"));
}

TEST_F(TheMainScreen, AShowThatIsCutShortDoesNotUndoTheHide) {
    OpenMainScreen();
    // Called on the view itself and not awaited, so that the hide lands 0.1 s into the running
    // show.
    MainScreen()->Show(Resolve<Screens::Core::MainScreenModel>());
    _driver->Wait(0.1);
    MainScreen()->Hide();
    _driver->Wait(0.1);
    EXPECT_FALSE(CanPress("GoMahjongButton/Play"));
    // Long enough for the interrupted show to finish, had it kept running; its end must not bring
    // the screen back.
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IMainScreenView"));
}

// A version check that is always due and stays open until the test answers. Every check resets
// `Answer`, so one object serves several starts, but an answer given before `Play` has asked would
// be lost.
struct ScriptedVersionCheck final : Features::Server::VersionConflictCheckService {
    bool ShouldCheckVersionConflict() override { return true; }
    Task<Features::Server::VersionConflictResponse> CheckVersionConflict() override {
        Answer.Reset();
        return Answer.GetTask();
    }

    CompletionSource<Features::Server::VersionConflictResponse> Answer;
};

TEST_F(TheMainScreen, AStartLocksTheScreenAndUnlocksItHoweverItEnds) {
    using enum Features::Server::VersionConflictResponse;
    OpenMainScreen();
    // The scripted check is bound in a child container and the rule made from that same child, so
    // the rest of the game keeps its own check.
    const Ref<Container> container = InnermostContainer()->CreateChild();
    container->Bind<ScriptedVersionCheck>();
    const auto check = container->Resolve<ScriptedVersionCheck>();
    const auto rule = container->Instantiate<MahjongOpenRule>();

    // Nothing has answered yet, so this start stays pending and keeps the screen locked.
    const Task<bool> failing = rule->Play(MahjongEnterType::JustPlay);
    // A second start during the first is refused at once with false; `Result` is read without any
    // wait in between.
    EXPECT_FALSE(rule->Play(MahjongEnterType::JustPlay).Result());
    EXPECT_FALSE(CanPress("GoMahjongButton/Play"));
    EXPECT_FALSE(CanPress("Bar/Settings"));
    // A failed check reaches the caller as an exception, and the buttons must work again straight
    // away, with no frame in between.
    check->Answer.TryFail(std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_THROW(failing.Result(), std::runtime_error);
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
    EXPECT_TRUE(CanPress("Bar/Settings"));

    // A demanded reload ends the start with false. It must also release the lock, or the next
    // `Play` would be refused like the second one above.
    const Task<bool> reloading = rule->Play(MahjongEnterType::JustPlay);
    check->Answer.TrySet(MustReload);
    EXPECT_FALSE(reloading.Result());

    const Task<bool> starting = rule->Play(MahjongEnterType::JustPlay);
    check->Answer.TrySet(Ok);
    EXPECT_TRUE(starting.Result());
    AwaitState("MahjongState");
}

TEST_F(TheMainScreen, WithoutHeartsPlayOpensTheHealthStore) {
    OpenMainScreen();
    Hearts()->MakeZero();

    TapAndWait("Play");
    EXPECT_TRUE(IsShown("IHealthStorePopupView"));
    // The status bar is locked while the store is open, not only the play button.
    EXPECT_FALSE(CanPress("Bar/Settings"));

    TapAndWait("Close");
    AwaitUnlocked();
    // Closing the store must not start the level after all.
    EXPECT_EQ(DescribeGame().State, "GameState");
}

TEST_F(TheMainScreen, AStartFromTheStoryAsksUntilThereIsAHeart) {
    OpenMainScreen();
    Hearts()->MakeZero();
    // The task is kept and not awaited: it stays open while the popups come and go, and yields
    // true only when a level starts.
    const Task<bool> started = Resolve<MahjongOpenRule>()->Play(MahjongEnterType::PlayWithPopupFromStory);
    _driver->Wait(0.8);

    TapAndWait("NoMoreEnergy/Play");
    EXPECT_TRUE(IsShown("IHealthStorePopupView"));
    TapAndWait("Close");
    // Closing the store without a heart leads back to the question, so the flow goes round and
    // does not end.
    EXPECT_TRUE(IsShown("INoMoreEnergyPopupView"));

    // One heart is enough for the same button to finish the flow that has been waiting since the
    // first tap.
    Hearts()->AddHealth();
    TapAndWait("NoMoreEnergy/Play");
    EXPECT_TRUE(started.Result());
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    EXPECT_FALSE(IsVisible("GoMahjongButton/Play"));
}

TEST_F(TheMainScreen, ASlowDownloadShowsTheSpinner) {
    OpenMainScreen();
    const auto loader = Resolve<Rules::ILoaderWidgetRule>();
    loader->ShowLoader();
    // The plate is looked for only after 1.1 s, as the spinner is meant for slow downloads; once
    // hidden it must be gone within 0.1 s.
    _driver->Wait(1.1);
    EXPECT_TRUE(IsVisible("LoaderWidget/Plate"));
    loader->HideLoader();
    _driver->Wait(0.1);
    EXPECT_FALSE(IsVisible("LoaderWidget/Plate"));
}

// A flow of the new game (the calendar at midnight, a solo event that begins) may take the gate before the main screen
// is made as the game starts over: the screen still comes with all its parts, once, and unlocks when the flow ends.
TEST_F(TheMainScreen, ComesWithItsPartsWhileAnotherFlowHoldsTheGate) {
    OpenMainScreen();
    // Kept to tell the new game's container from the old one, which is still the innermost for a
    // while after the restart begins.
    const Ref<Container> oldGame = InnermostContainer();
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
    Ref<Core::Solo::ISoloThread> gate;
    Await("the new game's gate", [&] {
        const Ref<Container> game = InnermostContainer();
        // Stays null while there is no container, while it is still the old game's, or while the
        // gate is not bound yet, so the wait goes on in all three cases.
        gate = game && game != oldGame ? game->TryResolve<Core::Solo::ISoloThread>() : nullptr;
        return static_cast<bool>(gate);
    });
    // The gate has to be taken before the screen exists; otherwise the order under test did not
    // happen.
    ASSERT_FALSE(Resolve<ViewModel>()->GetView<Screens::Main::IMainScreenView>());
    CompletionSource<> held;
    // The lambda keeps its own copy of `held`; the copies share one state, so `TrySet` on the
    // local one below ends the flow.
    gate->ScheduleSolo([held](CancellationToken) { return held.GetTask(); }, {});

    AwaitState("GameState");
    AwaitOpenCurtain();
    _driver->Wait(2);
    // Proves that the parts found next were made while the gate was still held.
    ASSERT_TRUE(gate->IsBusy());
    for (const char* part : {"GoMahjongButton/Play", "Bar/Settings", "GoStoryButton/Button"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(FindAllVisible(part).size(), 1);
    }

    held.TrySet();
    AwaitUnlocked();
    // A further show checks that the delayed start left no second set of parts to come up later.
    ShowAgain();
    EXPECT_EQ(FindAllVisible("GoMahjongButton/Play").size(), 1);
    EXPECT_EQ(FindAllVisible("Bar/Settings").size(), 1);
}

}
}
