#include "game/features/progress_system/currency_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/account_key_files.h"
#include "game/features/server/cloud_save.h"
#include "game/features/server/server_notifications.h"
#include "game/fsm/cloud_saves_initializer_service.h"
#include "platform/nakama/transport.h"
#include "platform/platform_settings.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/preferences.h"
#include "scenarios/local_server.h"
#include "scenarios/main_screen_scenario.h"
#include "support/slow_servers.h"

#include <netinet/in.h>

namespace Pelagrin::Game {
namespace {

using namespace Features::Server;
using Seconds = std::chrono::duration<double>;

/// A player who signed in on an earlier start meets a server that takes every connection and never answers. What is
/// measured is the wall clock: the driver keeps its frames to real time while a call waits for the server.
class SilentServerScenario : public MainScreenScenario {
protected:
    void SetUp() override {
        for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                       {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
                                       {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
            Patch("remote/ftue_config.json", from, to);
    }

    struct StartTimes {
        /// Until the loader has gone and the main screen shows.
        Seconds Shown;
        /// Until it takes taps.
        Seconds Unlocked;
    };

    /// Starts the signed-in player's game against the server, and answers how long it took to the main screen.
    StartTimes StartAgainst(const std::string& server, const std::function<void()>& onceTheClientIsMade = {}) {
        const auto started = std::chrono::steady_clock::now();
        // That of a game before is kept until this one makes its own.
        ConnectionModel::Client = nullptr;
        _save.emplace();
        Start({.Data = _save->Path(), .Overlay = OverlayFolder(), .Server = server, .BeforeLaunch = [] {
                   // The server never looks at the session, so any well-formed token stands for the one kept.
                   SignInKeys::Set(NakamaLoginService::AUTH_TOKEN_KEY, KeptToken);
                   SignInKeys::Set(NakamaLoginService::REFRESH_TOKEN_KEY, KeptToken);
                   Preferences::SetInt(NakamaDeviceLoginService::IS_LOGGED_IN_KEY, 1);
                   Preferences::SetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY, "a-version");
               }});
        if (onceTheClientIsMade) {
            Await("the server's client", [] { return static_cast<bool>(ConnectionModel::Client); });
            onceTheClientIsMade();
        }
        AwaitState("GameState");
        AwaitOpenCurtain();
        const Seconds shown = std::chrono::steady_clock::now() - started;
        AwaitUnlocked();
        return {shown, std::chrono::steady_clock::now() - started};
    }

    Seconds PlayToLevel() {
        const auto tapped = std::chrono::steady_clock::now();
        _driver->Tap("GoMahjongButton/Play");
        AwaitState("MahjongState");
        return std::chrono::steady_clock::now() - tapped;
    }

    /// From Play to the main screen after the level is won, the popups of the win answered: always the same level.
    /// `_playToLevel` holds the time until the level began, `_levelFrames` the frames of the whole: a level that
    /// waited for the server would take more of them, where the wall's time varies with the machine's load.
    Seconds PlayALevel() {
        MarkTutorialsViewed();
        SetLevelNumber(11);
        const auto tapped = std::chrono::steady_clock::now();
        const std::int64_t firstFrame = _driver->FrameCount();
        _playToLevel = PlayToLevel();
        AwaitOpenCurtain();
        EXPECT_EQ(Do("play").At("result").AsString(), "won");
        BackToTheMainScreen();
        _levelFrames = _driver->FrameCount() - firstFrame;
        return std::chrono::steady_clock::now() - tapped;
    }

    void BackToTheMainScreen() {
        Await("the win screen to take a tap", [this] { return _driver->Run("tap Continue").At("ok").AsBool(); });
        Await("the main screen", [this] {
            for (const char* button : {"Claim", "PiecePopup/Confirm"})
                if (CanPress(button))
                    _driver->Tap(button);
            return DescribeGame().State == "GameState" && CanPress("GoMahjongButton/Play");
        });
    }

    /// The longest a start may take that waits for a server: the budget of what the start asks the server, and its
    /// own work, which a start that does not wait measures as this machine does it just now; on a busy machine that
    /// may take twice as long a few seconds later. While a call is under way the game's frames keep to the wall's
    /// clock, so the loader's and the curtain's animations take a few seconds of their own on top.
    static double WithinTheBudget(Seconds withoutWaiting) {
        return FSM::CloudSavesInitializerService::STATUS_BUDGET_SECONDS + 2 * withoutWaiting.count() + 5;
    }

    static void MarkTutorialsViewed() {
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
    }

    /// {"uid": "u1", "exp": 4102444800}: a session of a user that lasts to 2100.
    static constexpr const char* KeptToken = "eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiJ1MSIsImV4cCI6NDEwMjQ0NDgwMH0.c2ln";

    SilentServer _silent;
    std::optional<Files::TemporaryFolder> _save;
    Seconds _playToLevel{};
    std::int64_t _levelFrames = 0;
};

TEST_F(SilentServerScenario, HoldsNeitherTheStartNorPlayNorALevel) {
    const StartTimes withoutServerStart = StartAgainst("127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
    const Seconds withoutServer = PlayALevel();
    const std::int64_t framesWithoutServer = _levelFrames;
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    _driver.reset();

    const StartTimes start = StartAgainst(_silent.Address());
    EXPECT_LT(start.Unlocked.count(), WithinTheBudget(withoutServerStart.Unlocked))
        << "the start keeps to its budget: " << withoutServerStart.Unlocked.count() << " s without a server";
    EXPECT_GT(_silent.Connections(), 0) << "the game did ask the server";
    const Seconds level = PlayALevel();
    EXPECT_LT(_playToLevel.count(), 2);
    EXPECT_LT(_levelFrames, 2 * framesWithoutServer + Driver::FramesPerSecond / 2)
        << "a level took " << _levelFrames << " frames (" << level.count() << " s), and " << framesWithoutServer
        << " frames (" << withoutServer.count() << " s) without a server";
    RecordProperty("start_s", std::to_string(start.Unlocked.count()));
    RecordProperty("play_to_level_s", std::to_string(_playToLevel.count()));
    RecordProperty("level_s", std::to_string(level.count()));
    RecordProperty("level_without_server_s", std::to_string(withoutServer.count()));
}

// Each call of the server then waits out its whole time-out: the loader still keeps to the start's budget, and Play
// does not wait for the check of the server's copy.
TEST_F(SilentServerScenario, WhileEveryCallWaitsOutItsTimeOutTheStartKeepsToItsBudgetAndPlayDoesNotWait) {
    const StartTimes withoutServer = StartAgainst("127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
    _driver.reset();
    const StartTimes start = StartAgainst(_silent.Address(), [] { ConnectionModel::Client->Silence = {0, 0}; });
    EXPECT_LT(start.Shown.count(), WithinTheBudget(withoutServer.Shown))
        << withoutServer.Shown.count() << " s without a server";
    EXPECT_LT(start.Unlocked.count(), start.Shown.count() + ServerCompensationRule::ListBudgetSeconds + 2)
        << "the retrieval of compensations waits for its list a moment only";
    const int asked = _silent.Connections();
    EXPECT_LT(PlayToLevel().count(), 2);
    Await("the check of the server's copy", [&] { return _silent.Connections() > asked; });
}

/// A server that answers, but later than a flow waits for it.
class LateServer : public SilentServerScenario, public testing::WithParamInterface<ServerKind> {
protected:
    void SetUp() override {
        _server = StartGameServer(GetParam());
        if (!_server)
            GTEST_SKIP() << NoNakama;
        _proxy.emplace(_server->Port());
        SilentServerScenario::SetUp();
    }

    DriverOptions Options() const {
        return {.Data = _save->Path(),
                .Overlay = OverlayFolder(),
                .Server = _proxy->Address(),
                .ServerKey = _server->Key()};
    }

    /// A new save through the late proxy, signed in by device, with its whole save on the server.
    void StartSignedIn() {
        _save.emplace();
        Start(Options());
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
        ASSERT_EQ(AwaitTask(Resolve<IServerGlobalLoginService>()->ForceLoginService(LoginServiceName::DeviceId, true)),
                  LoginServiceResponse::Success);
        AwaitTask(Resolve<Core::Services::IPersistenceService>()->SaveProgress(Core::Services::SaveScope::All));
    }

    /// Another device of the same account writes `copy` as the server's copy; its session reads the copy back.
    Ref<Platform::Nakama::Session> AnotherDeviceSaves(const std::string& copy) {
        const std::string deviceId = Files::ReadText(_save->Path() / AccountFiles::DEVICE_ID_FILE);
        const auto other = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
        AwaitTask(ConnectionModel::Client->WriteStorageObjects(
            other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy}}));
        return other;
    }

    template <class T>
    T AwaitTask(Task<T> task) {
        Await("the server's answer", [&] { return task.IsDone(); });
        return task.Result();
    }
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }
    static int Coins() { return Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(); }

    std::unique_ptr<GameServer> _server;
    std::optional<LateProxy> _proxy;
};

INSTANTIATE_TEST_SUITE_P(, LateServer, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

// The check before a level gets its answer once the level has begun: the fuller copy that another device saved is not
// written over by the upload after the level, and the next Play loads it.
TEST_P(LateServer, ACheckAnsweredDuringTheLevelLoadsTheFullerCopyAtTheNextPlay) {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    ASSERT_TRUE(Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY));

    // Another device of the same account has played on to level 9.
    const auto other = AnotherDeviceSaves(R"({"MahjongLevel": 9})");

    _proxy->Delay = std::chrono::milliseconds(3000);
    MarkTutorialsViewed();
    SetLevelNumber(3);
    const auto tapped = std::chrono::steady_clock::now();
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - tapped).count(), 2)
        << "Play does not wait for the late answer";
    AwaitOpenCurtain();
    _driver->Wait(1);
    ::Mahjong::Game::AutoWinHandler::Instance()->Request();
    BackToTheMainScreen();
    EXPECT_EQ(Level(), 4);
    Await("the upload after the level", [] { return Platform::Nakama::Transport::RequestsUnderWay() == 0; }, 60);
    const auto copy = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
        other, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(Json::Parse(copy.front().Value).At("MahjongLevel").AsInt(), 9) << "the fuller copy stands";

    // The reload needs no answer of the check; the start that follows gets its answers in time again.
    _proxy->Delay = std::chrono::milliseconds(0);
    _driver->Tap("GoMahjongButton/Play");
    Await("the server's copy", [] { return DescribeGame().State == "GameState" && Level() == 9; }, 60);
    AwaitOpenCurtain();
    EXPECT_TRUE(ConnectionModel::Session) << "the reload keeps the account";
}

// Every answer of the server comes late: the start, from launch to a Play that takes a tap, keeps to its budget. The
// budget covers every wait for the server before the player's first tap; the launch before it and the curtain after
// take a few seconds of their own under the sanitizers (22.6 s in all with every answer 5 s late, 20.2 to 20.7 s
// with 1.5 s). `LATE_MS` and `LATE_STARTS` measure other delays and more starts.
TEST_P(LateServer, WithEveryAnswerLateTheStartToATappablePlayKeepsToItsBudget) {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const int lateMs = std::getenv("LATE_MS") ? std::atoi(std::getenv("LATE_MS")) : 5000;
    const int starts = std::getenv("LATE_STARTS") ? std::max(std::atoi(std::getenv("LATE_STARTS")), 1) : 1;
    const auto startToPlay = [&](int delayMs) {
        _driver.reset();
        _proxy->Delay = std::chrono::milliseconds(delayMs);
        const auto started = std::chrono::steady_clock::now();
        Start(Options());
        AwaitState("GameState");
        AwaitOpenCurtain();
        const Seconds shown = std::chrono::steady_clock::now() - started;
        Await("Play to take a tap", [] { return CanPress("GoMahjongButton/Play"); }, 60);
        return StartTimes{shown, std::chrono::steady_clock::now() - started};
    };
    // The same start with every answer in time, as long as this machine takes for it just now.
    const Seconds inTime = startToPlay(0).Unlocked;
    for (int run = 0; run < starts; ++run) {
        const auto [shown, tappable] = startToPlay(lateMs);
        std::fprintf(stderr,
                     "every answer %d ms late: shown after %.1f s, Play takes a tap after %.1f s (%.1f s in time)\n",
                     lateMs, shown.count(), tappable.count(), inTime.count());
        RecordProperty("shown_s", std::to_string(shown.count()));
        RecordProperty("tappable_s", std::to_string(tappable.count()));
        // The main screen's retrieval of compensations waits what the budget leaves, 3 s at most.
        EXPECT_LT(tappable.count(), shown.count() + ServerCompensationRule::ListBudgetSeconds + 1)
            << "nothing else waits for the server once the loader has gone";
        EXPECT_LT(tappable.count(), WithinTheBudget(inTime))
            << "the launch, the budget and the curtain: " << inTime.count() << " s with every answer in time";
    }
}

// The late answer finds the fuller copy, and the device then goes offline: Play starts the level on the save as it
// stands. Back online, the reload brings the server's copy, which it holds already when its start runs out of time.
TEST_P(LateServer, AReloadDueOfflineWaitsForTheNetworkAndTheCopyInHandOutlastsTheStartsBudget) {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const auto other = AnotherDeviceSaves(R"({"MahjongLevel": 9})");

    _proxy->Delay = std::chrono::milliseconds(3000);
    MarkTutorialsViewed();
    SetLevelNumber(3);
    Resolve<Features::ProgressSystem::ICoinProgress>()->AddCoins(100, "test");
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    _driver->Wait(1);
    ::Mahjong::Game::AutoWinHandler::Instance()->Request();
    BackToTheMainScreen();
    Await(
        "the late answer and the copy it brings", [] { return Platform::Nakama::Transport::RequestsUnderWay() == 0; },
        60);
    ASSERT_EQ(Level(), 4);
    const int coins = Coins();

    auto& settings = *Resolve<Platform::PlatformSettings>();
    settings.Reachability = Platform::NetworkReachability::NotReachable;
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    EXPECT_EQ(Level(), 4) << "offline the save stays as it is";
    EXPECT_EQ(Coins(), coins);
    AwaitOpenCurtain();
    _driver->Wait(1);
    ::Mahjong::Game::AutoWinHandler::Instance()->Request();
    BackToTheMainScreen();
    EXPECT_EQ(Level(), 5);

    // Every answer now comes 5 s late, so that the start after the reload runs out of its budget: the copy in hand is
    // the save all the same.
    settings.Reachability = Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    _proxy->Delay = std::chrono::milliseconds(5000);
    _driver->Tap("GoMahjongButton/Play");
    Await("the server's copy", [] { return DescribeGame().State == "GameState" && Level() == 9; }, 60);
    AwaitOpenCurtain();
    AwaitUnlocked();
    EXPECT_EQ(Level(), 9);
    EXPECT_TRUE(ConnectionModel::Session) << "the reload keeps the account";
}

// While the player plays a level, another device of the account saves a fuller copy over the version this one holds:
// the level's upload is refused. The game then starts again with the server down or late, and plays on; the check
// before the level may have been answered during it, deferring the reload. Whatever the path, once the server answers
// again Play loads the fuller copy, and nothing of this device's is laid over it.
TEST_P(LateServer, ARefusedUploadNeverLetsTheDevicesSaveReplaceAFullerCopyWhateverTheStartsThatFollow) {
    struct Case {
        const char* Name;
        /// The check before the level answers during it, so that the reload is deferred.
        bool CheckAnsweredDuringTheLevel;
        /// A level played offline before the restart.
        bool LevelOffline;
        /// At the restart: the server down, else every answer 3 s late.
        bool ServerDownAtStart;
    };
    const Case cases[] = {
        {"a start without the server", false, false, true},
        {"a start with every answer 3 s late", false, false, false},
        {"a deferred reload, then a start without the server", true, false, true},
        {"a deferred reload, a level offline, then a start without the server", true, true, true},
    };
    const std::string fuller = R"({"MahjongLevel": 12, "Coins": 77777})";
    for (const Case& path : cases) {
        SCOPED_TRACE(path.Name);
        _driver.reset();
        _proxy->Delay = std::chrono::milliseconds(0);
        ASSERT_NO_FATAL_FAILURE(StartSignedIn());
        const std::string deviceId = Files::ReadText(_save->Path() / AccountFiles::DEVICE_ID_FILE);
        // The account's copy, read with a session of its own, which no restart of the game or the server touches.
        const auto copy = [&] {
            const auto session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
            const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
                session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
            return objects.empty() ? Json() : Json::Parse(objects.front().Value);
        };
        const auto winALevel = [&](const std::function<void()>& whilePlaying) {
            MarkTutorialsViewed();
            _driver->Tap("GoMahjongButton/Play");
            AwaitState("MahjongState");
            AwaitOpenCurtain();
            if (whilePlaying)
                whilePlaying();
            _driver->Wait(1);
            ::Mahjong::Game::AutoWinHandler::Instance()->Request();
            BackToTheMainScreen();
            Await(
                "the upload after the level", [] { return Platform::Nakama::Transport::RequestsUnderWay() == 0; }, 60);
        };
        SetLevelNumber(3);
        if (path.CheckAnsweredDuringTheLevel) {
            AnotherDeviceSaves(fuller);
            _proxy->Delay = std::chrono::milliseconds(3000);
            winALevel({});
            _proxy->Delay = std::chrono::milliseconds(0);
        } else {
            winALevel([&] { AnotherDeviceSaves(fuller); });
        }
        ASSERT_EQ(Level(), 4);
        ASSERT_EQ(copy().At("MahjongLevel").AsInt(), 12) << "the level's upload is refused";
        if (path.LevelOffline) {
            Resolve<Platform::PlatformSettings>()->Reachability = Platform::NetworkReachability::NotReachable;
            winALevel({});
            ASSERT_EQ(Level(), 5) << "offline, the reload waits";
        }
        const int own = Level();

        _driver.reset();
        if (path.ServerDownAtStart)
            _server->Stop(true);
        else
            _proxy->Delay = std::chrono::milliseconds(3000);
        Start(Options());
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
        if (Level() == own) {
            winALevel({});
            EXPECT_EQ(Level(), own + 1) << "the game plays on its own save";
        }
        if (path.ServerDownAtStart)
            _server->Start();
        _proxy->Delay = std::chrono::milliseconds(0);
        EXPECT_EQ(copy().At("MahjongLevel").AsInt(), 12);
        EXPECT_EQ(copy().At("Coins").AsInt(), 77777);

        // Once the server answers, Play finds the fuller copy and the game starts over on it.
        if (Level() != 12) {
            Await("Play to take a tap", [] { return CanPress("GoMahjongButton/Play"); });
            _driver->Wait(1);
            _driver->Tap("GoMahjongButton/Play");
        }
        Await("the fuller copy", [] { return DescribeGame().State == "GameState" && Level() == 12; }, 60);
        AwaitOpenCurtain();
        AwaitUnlocked();
        EXPECT_EQ(Coins(), 77777);
        Await("the uploads", [] { return Platform::Nakama::Transport::RequestsUnderWay() == 0; }, 60);
        EXPECT_EQ(copy().At("MahjongLevel").AsInt(), 12) << "nothing of the device's replaced it";
        EXPECT_EQ(copy().At("Coins").AsInt(), 77777);
    }
}

}
}
