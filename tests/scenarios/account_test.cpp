#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/cloud_save.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/preferences.h"
#include "scenarios/local_server.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game {
namespace {

using namespace Features::Server;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// The account against a local server: the first sign-in, the upload and the restore.
class Account : public MainScreenScenario {
protected:
    void SetUp() override {
        Assets::SetOverlay({});
        std::string ftue = Assets::ReadText("remote/ftue_config.json");
        for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                       std::pair{R"("PlayerSaveAfterLevel": 20)", R"("PlayerSaveAfterLevel": 5)"}})
            ftue.replace(ftue.find(from), std::string_view(from).size(), to);
        Overlay("remote/ftue_config.json", ftue);
    }

    void Play() {
        Start({.Data = _save.Path(),
               .Overlay = OverlayFolder(),
               .Server = "127.0.0.1:" + std::to_string(_server.Port),
               .ServerKey = _server.Key});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    }

    void Press(const std::string& path) {
        Await(path + " to take a tap", [&] { return CanPress(path); });
        _driver->Wait(1);
        _driver->Tap(path);
    }
    void WinLevel(int number) {
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        SetLevelNumber(number - 1);
        Press("GoMahjongButton/Play");
        AwaitVisible("Calm");
        AwaitOpenCurtain();
        _driver->Wait(3);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); });
        _driver->Wait(3);
        _driver->Tap("Continue");
        // The popups of the background: what the next level brings, or the piece just won.
        for (int popup = 0; popup < 4 && !CanPress("GoMahjongButton/Play"); ++popup) {
            _driver->Wait(2);
            for (const char* button : {"Claim", "PiecePopup/Confirm"})
                if (CanPress(button))
                    _driver->Tap(button);
        }
        AwaitState("GameState");
        AwaitUnlocked();
    }

    template <class T>
    T AwaitTask(Task<T> task) {
        Await("the server's answer", [&] { return task.IsDone(); });
        return task.Result();
    }
    /// The server's copy of the signed-in player's progress.
    Json ServerCopy() {
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            ConnectionModel::Session, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    }
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }
    static std::string Stage() {
        const auto stage = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetActiveStage();
        return stage ? stage->Id : "";
    }
    static int Coins() { return Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(); }

    LocalServer _server;
    Files::TemporaryFolder _save;
};

TEST_F(Account, ANewPlayerSignsInByDeviceAtTheConfiguredLevelAndAWipedSaveComesBack) {
    Play();
    WinLevel(4);
    _driver->Wait(2);
    EXPECT_FALSE(ConnectionModel::Session) << "no account before the level";
    EXPECT_FALSE(Preferences::HasKey(NakamaDeviceLoginService::IS_LOGGED_IN_KEY));

    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    ASSERT_TRUE(ConnectionModel::Session);
    const Json copy = ServerCopy();
    for (const char* record : {"MahjongLevel", "Coins", "Health", "Settings", "Chapter", "Quest", "RoadmapPersistent"})
        EXPECT_TRUE(copy.Find(record)) << "the first copy is whole, and holds " << record;
    _driver->Wait(3);
    const int coins = Coins();
    const std::string stage = Stage();

    // The sign-in keys are sealed in the save, and the device's identifier lies beside it.
    const std::string sealed = Preferences::GetString(NakamaLoginService::AUTH_TOKEN_KEY);
    EXPECT_THAT(sealed, Not(HasSubstr(ConnectionModel::Session->AuthToken())));
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::AUTH_TOKEN_KEY), ConnectionModel::Session->AuthToken());
    EXPECT_TRUE(std::filesystem::exists(_save.Path() / AccountFiles::DEVICE_ID_FILE));

    _driver.reset();
    std::filesystem::remove(_save.Path() / "preferences.db");
    Play();
    EXPECT_EQ(Level(), 5) << "the level comes back from the server";
    EXPECT_EQ(Coins(), coins) << "and the coins of the last upload";
    EXPECT_EQ(Stage(), stage) << "and the place in the story";
    EXPECT_TRUE(ConnectionModel::Session);
}

TEST_F(Account, AServerThatStopsLeavesTheGamePlayingOfflineOnItsOwnSave) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    const std::string version = Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);

    _server.Stop();
    WinLevel(6);
    EXPECT_EQ(Level(), 6) << "the game plays on without its server";
    EXPECT_EQ(Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY), version);
    _driver.reset();
    Play();
    EXPECT_EQ(Level(), 6) << "a start without the server keeps the save";
    EXPECT_FALSE(AwaitTask(ConnectionModel::IsLoggedIn())) << "the kept session is there, and cannot be refreshed";
}

TEST_F(Account, AnAccountLastUsedByANewerGameShowsTheBlockingUpdatePopup) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver.reset();

    Patch("platform/settings.json", R"("AppVersion": "1.0.0")", R"("AppVersion": "0.9.9")");
    Start({.Data = _save.Path(),
           .Overlay = OverlayFolder(),
           .Server = "127.0.0.1:" + std::to_string(_server.Port),
           .ServerKey = _server.Key});
    AwaitView("IUpdatePopupView");
    EXPECT_FALSE(ConnectionModel::Session) << "the newer game's account is left alone";
    EXPECT_EQ(Level(), 5);
}

TEST_F(Account, ACopyThatAnotherDeviceSavedFurtherOnIsLoadedWhenPlayIsPressed) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);

    // Another device of the same account has played on to level 9.
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto other = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 9})"}}));

    Press("GoMahjongButton/Play");
    AwaitState("GameState");
    Await("the server's copy", [] { return Level() == 9; });
    AwaitOpenCurtain();
    EXPECT_TRUE(ConnectionModel::Session) << "the wipe before the reload keeps the account";
}

}
}
