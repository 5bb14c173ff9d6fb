#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "core/views/view_model.h"
#include "engine/engine.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/logger/engine_logger.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/apple_login.h"
#include "game/features/server/cheat_login.h"
#include "game/features/server/cloud_save.h"
#include "game/features/server/server_analytics.h"
#include "game/features/server/server_notifications.h"
#include "game/features/server/social_login.h"
#include "game/features/server/version_conflict_check_service.h"
#include "game/features/shop/purchase_controller.h"
#include "game/features/shop/shop_service.h"
#include "game/fsm/state_machine.h"
#include "kits/building/quest_progress.h"
#include "platform/desktop/desktop_apple_sign_in.h"
#include "platform/desktop/desktop_google_sign_in.h"
#include "platform/desktop/desktop_quenzel.h"
#include "platform/nakama/server_settings.h"
#include "platform/platform_installer.h"
#include "platform/platform_settings.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/diagnostics.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"
#include "scenarios/game_process.h"
#include "scenarios/local_server.h"
#include "scenarios/main_screen_scenario.h"
#include "scenarios/storage_reader.h"
#include "support/slow_servers.h"

#include <atomic>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <thread>

namespace Pelagrin::Game {
namespace {

using namespace Features::Server;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// The account against a local server: the first sign-in, the upload and the restore.
class Account : public MainScreenScenario, public testing::WithParamInterface<ServerKind> {
protected:
    /// The tests of both servers name theirs; the others run on the local one.
    ServerKind Kind() const {
        return testing::UnitTest::GetInstance()->current_test_info()->value_param() ? GetParam() : ServerKind::Local;
    }

    /// The life of the server's session tokens; 0 for the server's default.
    virtual int TokenExpirySeconds() const { return 0; }

    void SetUp() override {
        _server = StartGameServer(Kind(), TokenExpirySeconds());
        if (!_server)
            GTEST_SKIP() << NoNakama;
        Assets::SetOverlay({});
        std::string ftue = Assets::ReadText("remote/ftue_config.json");
        for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                       std::pair{R"("PlayerSaveAfterLevel": 20)", R"("PlayerSaveAfterLevel": 5)"}})
            ftue.replace(ftue.find(from), std::string_view(from).size(), to);
        Overlay("remote/ftue_config.json", ftue);
    }

    /// Starts the game on the save, against the server or through `server` (a way in front of it), and waits for the
    /// main screen.
    void Play(const std::string& server = {}) {
        Start({.Data = _save.Path(),
               .Overlay = OverlayFolder(),
               .Server = server.empty() ? _server->Address() : server,
               .ServerKey = _server->Key()});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    }

    /// Past level 20, the levels end with no popup of their own: the daily reward, the bubble ads and the shop
    /// that opens by itself after some levels wait.
    void WithoutPopupsAfterLevels() {
        for (const auto& [from, to] :
             {std::pair{R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
              std::pair{R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"},
              std::pair{R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])"}})
            Patch("remote/ftue_config.json", from, to);
    }

    /// The offers, events and ads of the levels past 12 stay away.
    void KeepOffersAway() {
        for (const auto& [from, to] :
             {std::pair{R"("ShowInterstitialAfterLevel": 20)", R"("ShowInterstitialAfterLevel": 10000)"},
              {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"},
              {R"("ShowMahjongBubbleAdsAfterLevel": 22)", R"("ShowMahjongBubbleAdsAfterLevel": 10000)"},
              {R"("ShowNoAdsOfferAfterLevel": 21)", R"("ShowNoAdsOfferAfterLevel": 10000)"},
              {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
              {R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])"},
              {R"("ShowTotemAfterLevel": 28)", R"("ShowTotemAfterLevel": 10000)"},
              {R"("ShowComebackRewardAfterLevel": 15)", R"("ShowComebackRewardAfterLevel": 10000)"},
              {R"("ShowComebackOfferAfterLevel": 19)", R"("ShowComebackOfferAfterLevel": 10000)"},
              {R"("StartStarterPackAfterLevelLoose": 17)", R"("StartStarterPackAfterLevelLoose": 10000)"},
              {R"("ShowSoloBasicEventAfterLevel": 26)", R"("ShowSoloBasicEventAfterLevel": 10000)"},
              {R"("ShowCompetitionEventAfterLevel": 32)", R"("ShowCompetitionEventAfterLevel": 10000)"},
              {R"("ShowLuckyCouponAfterLevel": 35)", R"("ShowLuckyCouponAfterLevel": 10000)"},
              {R"("ShowChainOfferAfterLevel": 40)", R"("ShowChainOfferAfterLevel": 10000)"}})
            Patch("remote/ftue_config.json", from, to);
    }
    void Press(const std::string& path) {
        Await(path + " to take a tap", [&] { return CanPress(path); });
        _driver->Wait(1);
        _driver->Tap(path);
    }
    /// `whilePlaying` runs once the level has begun.
    void WinLevel(int number, const std::function<void()>& whilePlaying = {}) {
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        SetLevelNumber(number - 1);
        Press("GoMahjongButton/Play");
        AwaitVisible("Calm");
        AwaitOpenCurtain();
        if (whilePlaying)
            whilePlaying();
        _driver->Wait(3);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); });
        _driver->Wait(3);
        _driver->Tap("Continue");
        // The popups of the background: what the next level brings, or the piece just won; and what the star box
        // pays.
        for (int popup = 0; popup < 6 && !CanPress("GoMahjongButton/Play"); ++popup) {
            _driver->Wait(2);
            for (const char* button : {"Claim", "PiecePopup/Confirm"})
                if (CanPress(button))
                    _driver->Tap(button);
            if (IsShown("IRewardPanelView"))
                _driver->TapAt({540, 700});
        }
        AwaitState("GameState");
        AwaitUnlocked();
    }

    template <class T>
    T AwaitTask(Task<T> task) {
        Await("the server's answer", [&] { return task.IsDone(); });
        return task.Result();
    }
    /// The copy of the account that a device signs in to, read with a session of its own; null for none.
    Json DeviceCopy(const std::string& deviceId) {
        const auto session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    }
    /// A second device of the player's account: a save folder of its own that holds the same `device_id`.
    void ShareTheDevice(const std::filesystem::path& other) const {
        std::filesystem::copy_file(_save.Path() / AccountFiles::DEVICE_ID_FILE, other / AccountFiles::DEVICE_ID_FILE);
    }
    /// Starts the game on that save folder, against the server, and waits for the main screen.
    void StartOn(const std::filesystem::path& data) {
        _driver.reset();
        Start({.Data = data, .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    }
    /// The server's copy of the signed-in player's progress.
    Json ServerCopy() {
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            ConnectionModel::Session, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    }
    /// The level a copy holds; -1 for none.
    static int LevelOf(const Json& copy) {
        const Json* level = copy.IsObject() ? copy.Find("MahjongLevel") : nullptr;
        return level && level->IsInteger() ? level->AsInt() : -1;
    }
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }
    static std::string Stage() {
        const auto stage = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetActiveStage();
        return stage ? stage->Id : "";
    }
    static int Coins() { return Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(); }
    /// Whether a copy lists a purchase of 1,000 coins.
    static bool ListsThePurchase(const Json& copy) {
        const Json* purchases = copy.IsObject() ? copy.Find("Purchases") : nullptr;
        return purchases && purchases->Dump().find("coins_1000.1") != std::string::npos;
    }
    /// Closes the login popup over the copy that the game goes on from, grants where the player stands the purchase
    /// that the copy owes, and waits for the purchase and its coins in the copy and on the account's other device.
    void AwaitThePurchaseOwedInTheCopy(const std::string& copyName, const std::function<Json()>& copy, int level,
                                       int coins, const std::filesystem::path& otherDevice) {
        Press("LoginPopup/Panel/Big");
        _driver->Wait(3);
        if (IsVisible("LoginPopup/Panel/Close"))
            Press("LoginPopup/Panel/Close");
        Await("the purchase owed", [] { return IsShown("IPurchaseResultPopupView"); }, 90);
        _driver->Wait(0.6);
        TapAndWait("PurchaseResultPopup/Ok");
        EXPECT_EQ(Level(), level);
        EXPECT_EQ(Coins(), coins);
        Await(
            "the purchase and its coins in " + copyName,
            [&] {
                const Json held = copy();
                return LevelOf(held) == level && ListsThePurchase(held) && held.At("Coins").AsInt() == coins;
            },
            30);

        StartOn(otherDevice);
        EXPECT_EQ(Level(), level);
        EXPECT_EQ(Coins(), coins) << "the other device gets the purchase";
    }

    std::unique_ptr<GameServer> _server;
    Files::TemporaryFolder _save;
};

INSTANTIATE_TEST_SUITE_P(, Account, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

TEST_P(Account, APurchaseBeforeTheLevelOfTheFirstSaveMakesTheAccountThatKeepsWhatWasBought) {
    Play();
    WinLevel(2);
    _driver->Wait(2);
    ASSERT_FALSE(ConnectionModel::Session) << "no account before the level";

    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
    const int before = Coins();
    Resolve<Features::Shop::PurchaseControllerFactory>()
        ->Create(Services::AnalyticsOpenType::SelfOpened, "Test", true)
        ->PurchaseAttempt({}, "coins_1000.1");
    Await("the account", [] { return ConnectionModel::Session != nullptr; }, 30);
    Await(
        "the coins on the server",
        [&] {
            const Json copy = ServerCopy();
            const Json* coins = copy.IsObject() ? copy.Find("Coins") : nullptr;
            return coins && coins->IsInteger() && coins->AsInt() == before + 1000;
        },
        30);
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_EQ(LevelOf(ServerCopy()), Level()) << "the whole save went with them";
}

/// A new player's first purchase, made before the level of the first save while the server is down.
class FirstPurchaseWithTheServerDown : public Account {
protected:
    /// Buys a pack of coins with the server down and waits until the game's sign-in for it has found no server. The
    /// coins the player then holds.
    int BuyWithTheServerDown() {
        Play();
        WinLevel(2);
        _driver->Wait(2);
        EXPECT_FALSE(ConnectionModel::Session) << "no account before the level";
        std::atomic<bool> signInFailed = false;
        const Diagnostics::Listener heard{[&](auto, std::string_view line) {
            if (ContainsText(line, "[ServerLoginRule] Failed login even after"))
                signInFailed = true;
        }};
        _server->Stop();
        const int coins = Coins() + 1000;
        Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
        Resolve<Features::Shop::PurchaseControllerFactory>()
            ->Create(Services::AnalyticsOpenType::SelfOpened, "Test", true)
            ->PurchaseAttempt({}, "coins_1000.1");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        _driver->Tap("PurchaseResultPopup/Ok");
        Await("the sign-in to find no server", [&] { return signInFailed.load(); }, 30);
        EXPECT_EQ(Coins(), coins);
        EXPECT_FALSE(ConnectionModel::Session);
        return coins;
    }

    /// The account that the device's identifier signs in to: its copy lists the purchase and holds its coins, and a
    /// second device of the account, started on a save of its own, gets both.
    void ExpectTheAccountToKeepThePurchase(int coins) {
        const StorageReader reader(_server->Port(), _server->Key());
        const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
        StoredCopy copy;
        Await(
            "the purchase and its coins in the account's copy",
            [&] {
                const auto account = reader.SignInByDevice(deviceId);
                copy = account ? reader.Read(*account).value_or(StoredCopy{}) : StoredCopy{};
                return copy.Progress.IsObject() && copy.Progress.At("Coins").AsInt() == coins &&
                       ContainsText(copy.Progress.At("Purchases").Dump(), "coins_1000.1");
            },
            60);
        EXPECT_EQ(copy.Level, Level()) << "the whole save went with them";

        Files::TemporaryFolder second;
        ShareTheDevice(second.Path());
        StartOn(second.Path());
        EXPECT_EQ(Coins(), coins);
        const auto held = Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held.front().ProductId, "coins_1000.1");
    }
};

INSTANTIATE_TEST_SUITE_P(, FirstPurchaseWithTheServerDown, testing::Values(ServerKind::Local, ServerKind::Nakama),
                         ServerKindName());

// Nothing but the server's return tells the game that it is back: the network was there all along.
TEST_P(FirstPurchaseWithTheServerDown, MakesTheAccountWhenTheServerComesBackUnderTheRunningGame) {
    const int coins = BuyWithTheServerDown();
    _server->Start();
    ExpectTheAccountToKeepThePurchase(coins);
}

// The start's own sign-in by device never makes an account: the save's purchase has it made.
TEST_P(FirstPurchaseWithTheServerDown, MakesTheAccountAtTheNextStartWithTheServerUp) {
    const int coins = BuyWithTheServerDown();
    _driver.reset();
    _server->Start();
    Play();
    ExpectTheAccountToKeepThePurchase(coins);
}

TEST_P(Account, ANewPlayerSignsInByDeviceAtTheConfiguredLevelAndAWipedSaveComesBack) {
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

    // A second profile of the same device restores it too.
    _driver.reset();
    Files::TemporaryFolder second;
    std::filesystem::copy_file(_save.Path() / AccountFiles::DEVICE_ID_FILE,
                               second.Path() / AccountFiles::DEVICE_ID_FILE);
    Start(
        {.Data = second.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
    AwaitState("GameState");
    AwaitOpenCurtain();
    EXPECT_EQ(Level(), 5);
    EXPECT_EQ(Coins(), coins);
}

// A damaged save starts a new game, and the start then puts the account's copy in its place: the popup says that the
// copy came back, not that the game starts afresh.
TEST_P(Account, ADamagedSaveOfAnAccountComesBackFromTheServerAndThePopupSaysSo) {
    Play();
    WinLevel(4);
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const int coins = Coins();
    _driver.reset();
    const auto file = _save.Path() / "preferences.db";
    std::string damaged = Files::ReadText(file);
    damaged.replace(0, 200, 200, 'x');
    Files::WriteText(file, damaged);

    Start(
        {.Data = _save.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
    AwaitView("ISaveReadOnlyPopupView");
    EXPECT_EQ(Level(), 5);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(TextOf("SaveReadOnlyPopup/Title"), "Save damaged");
    EXPECT_THAT(TextOf("SaveReadOnlyPopup/Description"), HasSubstr("brought back your account's copy"));
    EXPECT_THAT(TextOf("SaveReadOnlyPopup/Description"), Not(HasSubstr("afresh")));
    EXPECT_THAT(_driver->TakeErrors(), Contains(HasSubstr("The save is damaged")));
}

// Analytics hears of each new session once, and of none of its tokens; a check that refreshes the session is no new
// one.
TEST_P(Account, TheFirstSignInTellsAnalyticsOfOneNewSessionWithoutItsTokens) {
    Play();
    std::vector<Platform::AnalyticsEvent> told;
    std::vector<std::string> tokens;
    Subscription tracked = Resolve<Platform::FileQuenzelAnalytics>()->OnTracked.Subscribe(
        static_cast<Object*>(nullptr), [&](const Platform::AnalyticsEvent& event) {
            if (event.Name != "nakama_token")
                return;
            told.push_back(event);
            if (ConnectionModel::Session)
                tokens.insert(tokens.end(),
                              {ConnectionModel::Session->AuthToken(), ConnectionModel::Session->RefreshToken()});
        });
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    for (int check = 0; check < 3; ++check)
        ASSERT_TRUE(AwaitTask(ConnectionModel::IsLoggedIn()));
    tracked.Dispose();

    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(tokens.size(), 2u);
    const std::string sent = Json::Array(told.front().Parameters).Dump();
    const std::string written = Files::ReadText(_save.Path() / "analytics.jsonl");
    EXPECT_THAT(written, HasSubstr("nakama_token"));
    for (const std::string& token : tokens) {
        EXPECT_THAT(sent, Not(HasSubstr(token)));
        EXPECT_THAT(written, Not(HasSubstr(token)));
    }
}

// The game was closed, or the server lost, right after the device's first sign-in and before its upload: the account
// holds nothing, and the next start lays the whole save there.
TEST_P(Account, AnAccountWhoseFirstUploadNeverLandedGetsTheWholeSaveAtTheNextStart) {
    Play();
    WinLevel(3);
    ASSERT_EQ(AwaitTask(Resolve<IServerGlobalLoginService>()->ForceLoginService(LoginServiceName::DeviceId, true)),
              LoginServiceResponse::Success);
    ASSERT_TRUE(ServerCopy().IsNull()) << "the sign-in alone uploads nothing";
    const std::string account = ConnectionModel::UserId();
    const int coins = Coins();
    _driver.reset();

    Play();
    Await("the upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    EXPECT_EQ(ConnectionModel::UserId(), account);
    const Json copy = ServerCopy();
    EXPECT_EQ(LevelOf(copy), 3);
    for (const char* record : {"Coins", "Health", "Settings", "Chapter", "Quest", "RoadmapPersistent"})
        EXPECT_TRUE(copy.Find(record)) << "the copy is whole, and holds " << record;
    EXPECT_EQ(Coins(), coins) << "the save on the device is kept";
}

// The save folder deleted under a signed-in game: the save is written again, and the device's identity and the key of
// its sign-in with it, so that the next start is the same device on the same account, and its uploads go on.
TEST_P(Account, ASaveFolderDeletedUnderASignedInGameKeepsItsAccountAndItsUploads) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const std::string account = ConnectionModel::UserId();
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const std::string key = Files::ReadText(_save.Path() / AccountFiles::KEY_FILE);

    std::filesystem::remove_all(_save.Path());
    WinLevel(6);
    _driver->Wait(3);
    EXPECT_EQ(Files::TryReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE), deviceId);
    EXPECT_EQ(Files::TryReadText(_save.Path() / AccountFiles::KEY_FILE), key);
    EXPECT_EQ(std::filesystem::status(_save.Path() / AccountFiles::KEY_FILE).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Features::Logger::EngineLogger::Flush();
    EXPECT_TRUE(std::filesystem::exists(_save.Path() / "Info.txt")) << "this start's header goes with the save";
    _driver->TakeErrors();

    _driver.reset();
    Play();
    EXPECT_EQ(ConnectionModel::UserId(), account) << "the same account, and no new one";
    EXPECT_EQ(Level(), 6);
    WinLevel(7);
    _driver->Wait(5);
    EXPECT_EQ(LevelOf(ServerCopy()), 7) << "the uploads go on";
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

TEST_P(Account, AServerThatStopsLeavesTheGamePlayingOfflineOnItsOwnSave) {
    if (Kind() == ServerKind::Nakama)
        GTEST_SKIP() << "Nakama's data goes with it when it stops";
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    const std::string version = Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);

    _server->Stop();
    WinLevel(6);
    EXPECT_EQ(Level(), 6) << "the game plays on without its server";
    EXPECT_EQ(Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY), version);
    _driver.reset();
    Play();
    EXPECT_EQ(Level(), 6) << "a start without the server keeps the save";
    EXPECT_FALSE(AwaitTask(ConnectionModel::IsLoggedIn())) << "the kept session is there, and cannot be refreshed";
}

TEST_P(Account, AnAccountLastUsedByANewerGameShowsTheBlockingUpdatePopup) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver.reset();

    Patch("platform/settings.json", R"("AppVersion": "1.0.0")", R"("AppVersion": "0.9.9")");
    Start(
        {.Data = _save.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
    AwaitView("IUpdatePopupView");
    EXPECT_FALSE(ConnectionModel::Session) << "the newer game's account is left alone";
    EXPECT_EQ(Level(), 5);
    // It comes while the loader covers the screen, and stands over it.
    _driver->Wait(1);
    EXPECT_NO_THROW(_driver->Tap("UpdatePopup/Update"));
}

/// The account keeps the version of the game that signed in last. Only a newer version stops this game; a text that is
/// no version is damage, told, and this game signs in and writes its own over it.
TEST_P(Account, OnlyANewerVersionInTheAccountBlocksTheGameAndOneThatIsNoVersionIsLeftOut) {
    Play();
    WinLevel(5);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto other = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
    const struct {
        const char* Stored;
        bool Blocks;
        bool IsDamage;
    } cases[] = {
        {"1.0.1", true, false},  {"1.1.0", true, false},     {"10.0.0", true, false}, {"1.0.0", false, false},
        {"0.9.9", false, false}, {"1.2.3.4.5", false, true}, {"9.9", false, true},    {"9.9.9-beta", false, true},
        {"-1.0.0", false, true}, {" 1.1.0", false, true},
    };
    for (const auto& [stored, blocks, isDamage] : cases) {
        SCOPED_TRACE(stored);
        AwaitTask(ConnectionModel::Client->UpdateAccount(other, {.Location = stored}));
        _driver.reset();
        Start({.Data = _save.Path(),
               .Overlay = OverlayFolder(),
               .Server = _server->Address(),
               .ServerKey = _server->Key()});
        if (blocks) {
            AwaitView("IUpdatePopupView");
            EXPECT_FALSE(ConnectionModel::Session) << "the newer game's account is left alone";
            continue;
        }
        AwaitState("GameState");
        AwaitOpenCurtain();
        // The sign-in writes this game's version once it has read the account's.
        std::string location = stored;
        for (int reads = 0; reads < 100 && location != GameVersion(); ++reads) {
            _driver->RunFrames(10);
            location = AwaitTask(ConnectionModel::Client->GetAccount(other)).User->Location;
        }
        EXPECT_EQ(location, GameVersion());
        EXPECT_FALSE(IsShown("IUpdatePopupView"));
        EXPECT_EQ(ContainsText(Join("\n", _driver->TakeErrors()), "which is no version"), isDamage);
    }
}

TEST_P(Account, ACopyThatAnotherDeviceSavedFurtherOnIsLoadedWhenPlayIsPressed) {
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
    EXPECT_TRUE(ConnectionModel::Session) << "the reload keeps the account";
}

// What changes after a level's upload (the coins that fly in, a reward claimed on the main screen) reaches the
// account's copy a moment later, not with the next level or start.
TEST_P(Account, ACreditThatLandsAfterALevelsUploadReachesTheCopyWithinSeconds) {
    Play();
    WinLevel(6);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    // The account's copy, read with a session of its own.
    const auto copy = [&] { return DeviceCopy(deviceId); };
    const auto holdsTheDevicesCoins = [&] {
        const Json held = copy();
        return LevelOf(held) == Level() && held.At("Coins").AsInt() == Coins();
    };
    Await("the level and its coins in the copy", holdsTheDevicesCoins, 10);
    for (const int credit : {250, 40}) {
        Resolve<Features::ProgressSystem::ICoinProgress>()->AddCoins(credit, "test");
        Await("the credit in the copy", holdsTheDevicesCoins, 10);
    }
    WinLevel(7);
    Await("the next level and its coins in the copy", holdsTheDevicesCoins, 10);
}

/// Sessions whose tokens lapse within seconds, so that a kept one has lapsed by the next start.
class ShortSessions : public Account {
protected:
    static constexpr int TokenSeconds = 15;
    int TokenExpirySeconds() const override { return TokenSeconds; }
};

INSTANTIATE_TEST_SUITE_P(, ShortSessions, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

// A player past the level of the first save starts the game without a connection: the device says so, and the server,
// up all along, can't be reached. Once the network is back the game is signed in again with no level or purchase to
// wait for: the socket connects, a credit reaches the account's copy, and the game plays on where it was. Whether the
// kept session's token lapsed while the game was away, so that the return refreshes it, or there was no kept session
// to restore, as after the sign-out of every method. The network first comes back while the server is still out of
// reach, and flaps on its way back: each return tries again.
TEST_P(ShortSessions, AStartWithoutAConnectionIsSignedInAgainWhenTheNetworkComesBack) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const std::string account = ConnectionModel::UserId();
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    // The account's copy, read with a session of its own.
    const auto accountsCopy = [&] {
        const auto session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    };
    const auto setReachability = [](Platform::NetworkReachability reachability) {
        Resolve<Platform::PlatformSettings>()->Reachability = reachability;
    };
    // The game's way to the server, which the network's absence closes.
    FaultyProxy way(_server->Port());
    // What the sign-ins say: the start gives up on the device's, and each try without a way to the server finds none.
    std::atomic<bool> startGaveUp = false;
    std::atomic<int> triesWithoutServer = 0;
    const Diagnostics::Listener heard{[&](auto, std::string_view line) {
        if (ContainsText(line, "[ServerLoginRule] Failed login even after"))
            startGaveUp = true;
        if (ContainsText(line, "[NakamaDeviceLoginService]"))
            ++triesWithoutServer;
    }};
    const struct {
        const char* kept;
        bool keepsSession;
    } cases[] = {{"a kept session whose token lapsed", true}, {"no kept session", false}};
    for (const auto& [kept, keepsSession] : cases) {
        SCOPED_TRACE(kept);
        AwaitTask(ConnectionModel::IsLoggedIn());
        const DateTime lapses = ConnectionModel::Session->ExpireTime();
        _driver.reset();
        way.Refuses = true;
        way.DropConnections();
        while (keepsSession && DateTime::UtcNow() <= lapses)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Patch("platform/settings.json", R"("Reachability": "ReachableViaLocalAreaNetwork")",
              R"("Reachability": "NotReachable")");
        startGaveUp = false;
        Start({.Data = _save.Path(),
               .Overlay = OverlayFolder(),
               .Server = way.Address(),
               .ServerKey = _server->Key(),
               .BeforeLaunch = [keepsSession] {
                   if (!keepsSession) {
                       Preferences::DeleteKey(NakamaLoginService::AUTH_TOKEN_KEY);
                       Preferences::DeleteKey(NakamaLoginService::REFRESH_TOKEN_KEY);
                   }
               }});
        std::filesystem::remove(OverlayFolder() / "platform/settings.json");
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
        // From here on only the network's return signs the player in.
        Await("the start to give up signing in", [&] { return startGaveUp.load(); });
        ASSERT_EQ(Level(), 5);
        const Ref<Container> game = InnermostContainer();

        triesWithoutServer = 0;
        setReachability(Platform::NetworkReachability::ReachableViaCarrierDataNetwork);
        Await("a try without the server", [&] { return triesWithoutServer > 0; });
        setReachability(Platform::NetworkReachability::NotReachable);
        _driver->RunFrames(1);
        way.Refuses = false;
        for (int flap = 0; flap < 3; ++flap) {
            setReachability(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
            _driver->RunFrames(1);
            setReachability(Platform::NetworkReachability::NotReachable);
            _driver->RunFrames(1);
        }
        setReachability(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Await("the socket", [] { return ConnectionModel::Socket && ConnectionModel::Socket->IsConnected(); }, 30);
        EXPECT_EQ(ConnectionModel::UserId(), account);
        const int coins = Coins() + 250;
        Resolve<Features::ProgressSystem::ICoinProgress>()->AddCoins(250, "test");
        Json copy;
        Await("the credit in the copy", [&] {
            copy = accountsCopy();
            return copy.IsObject() && copy.At("Coins").AsInt() == coins;
        });
        EXPECT_EQ(LevelOf(copy), 5);
        EXPECT_EQ(Level(), 5) << "no level was played";
        EXPECT_TRUE(InnermostContainer() == game) << "the game was not started over";
    }
}

// A new player plays without a connection from the first start past the level of the first save, and starts the game
// again still offline: no account has ever been made. When the network comes back, the device signs in by device,
// which makes the account, and the progress reaches it within seconds; so does a purchase made then.
TEST_P(Account, APlayerWhoNeverHadAnAccountGetsOneWhenTheNetworkComesBack) {
    Patch("platform/settings.json", R"("Reachability": "ReachableViaLocalAreaNetwork")",
          R"("Reachability": "NotReachable")");
    Play();
    WinLevel(5);
    WinLevel(6);
    _driver.reset();
    Play();
    std::filesystem::remove(OverlayFolder() / "platform/settings.json");
    ASSERT_EQ(Level(), 6);
    _driver->Wait(3);
    ASSERT_FALSE(ConnectionModel::Session);

    Resolve<Platform::PlatformSettings>()->Reachability = Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    const StorageReader reader(_server->Port(), _server->Key());
    std::optional<StorageReader::Account> account;
    const auto copy = [&] {
        const auto deviceId = Files::TryReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
        if (!account && deviceId)
            account = reader.SignInByDevice(*deviceId);
        return account ? reader.Read(*account).value_or(StoredCopy{}) : StoredCopy{};
    };
    Await("the progress on the new account", [&] { return copy().Level == 6; }, 10);
    EXPECT_EQ(ConnectionModel::UserId(), account->UserId);

    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
    Resolve<Features::Shop::PurchaseControllerFactory>()
        ->Create(Services::AnalyticsOpenType::SelfOpened, "Test", true)
        ->PurchaseAttempt({}, "coins_1000.1");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await(
        "the purchase in the copy",
        [&] {
            const StoredCopy held = copy();
            return held.Progress.IsObject() && held.Progress.At("Coins").AsInt() == Coins() &&
                   ContainsText(held.Progress.At("Purchases").Dump(), "coins_1000.1");
        },
        10);
}

// Two devices of one account. While B is offline, A buys coins, which reach the account's copy; B wins two levels
// offline and comes back: its save, fuller by level, replaces the copy, and the purchase that the copy held is granted
// on B, once. A then takes B's copy, with the purchase in it, and nothing is paid twice.
TEST_P(Account, APurchaseThatAFullerSaveOfAnotherDeviceReplacesIsGrantedAgainOnce) {
    Play();
    WinLevel(12);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    // The account's copy, read with a session of its own.
    const auto copy = [&] { return DeviceCopy(deviceId); };
    Await("the copy at level 12", [&] { return LevelOf(copy()) == 12; }, 30);
    Files::TemporaryFolder other;
    ShareTheDevice(other.Path());
    const auto startB = [&] { StartOn(other.Path()); };
    startB();
    ASSERT_EQ(Level(), 12);
    const int onB = Coins();

    _driver.reset();
    Play();
    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
    Resolve<Features::Shop::PurchaseControllerFactory>()
        ->Create(Services::AnalyticsOpenType::SelfOpened, "Test", true)
        ->PurchaseAttempt({}, "coins_1000.1");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    const int bought = Coins();
    EXPECT_EQ(bought, onB + 1000);
    Await(
        "the purchase in the copy",
        [&] {
            const Json held = copy();
            return held.At("Coins").AsInt() == bought &&
                   held.At("Purchases").Dump().find("coins_1000.1") != std::string::npos;
        },
        30);

    // B, offline from its start, plays on its own save.
    Patch("platform/settings.json", R"("Reachability": "ReachableViaLocalAreaNetwork")",
          R"("Reachability": "NotReachable")");
    startB();
    std::filesystem::remove(OverlayFolder() / "platform/settings.json");
    EXPECT_EQ(Coins(), onB);
    WinLevel(13);
    WinLevel(14);
    const int offline = Coins();
    EXPECT_EQ(LevelOf(copy()), 12);

    // Back online, B starts again: its fuller save replaces the copy, and the purchase comes with its popup.
    startB();
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    TapAndWait("PurchaseResultPopup/Ok");
    EXPECT_EQ(Level(), 14);
    EXPECT_EQ(Coins(), offline + 1000);
    Await(
        "B's save in the copy",
        [&] {
            const Json held = copy();
            return LevelOf(held) == 14 && held.At("Coins").AsInt() == offline + 1000;
        },
        30);

    // A takes B's copy, which holds the purchase: A owes nothing, and a further start of each pays nothing more.
    _driver.reset();
    Play();
    EXPECT_EQ(Level(), 14);
    EXPECT_EQ(Coins(), offline + 1000);
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView"));
    startB();
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView"));
    EXPECT_EQ(Coins(), offline + 1000);
    const Json held = copy();
    EXPECT_EQ(LevelOf(held), 14);
    EXPECT_EQ(held.At("Coins").AsInt(), offline + 1000);
}

// Two devices of one account at level 23. B goes offline in its run; A, a game of its own, buys coins, which reach the
// copy; B wins two levels offline, comes back and presses Play; A starts again. The coins and the record of the
// purchase travel together: whichever save the copy ends with, the purchase is in its coins, once.
TEST_P(Account, APurchaseWhileAnotherDeviceWinsOfflineInItsRunStaysInTheCoinsOfTheCopy) {
    WithoutPopupsAfterLevels();
    Play();
    WinLevel(23);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copy = [&] { return DeviceCopy(deviceId); };
    const auto lists = [](const Json& held, std::string_view product) {
        const Json* purchases = held.IsObject() ? held.Find("Purchases") : nullptr;
        return purchases && purchases->Dump().find(product) != std::string::npos;
    };
    Await("the copy at level 23", [&] { return LevelOf(copy()) == 23; }, 30);
    Files::TemporaryFolder other;
    ShareTheDevice(other.Path());
    const auto startB = [&] { StartOn(other.Path()); };
    startB();
    ASSERT_EQ(Level(), 23);
    _driver->Wait(3);
    Do("network off");

    // A, in a process of its own, buys coins while B stays offline.
    int bought = 0;
    {
        GameProcess a(_save.Path(), OverlayFolder(), {"--server", _server->Address(), "--server-key", _server->Key()});
        for (const char* command :
             {"wait 3", "store answer Buy", "buy coins_1000.1", "wait 2", "tap PurchaseResultPopup/Ok", "wait 1"})
            ASSERT_TRUE(a.Run(command).At("ok").AsBool()) << command;
        Await(
            "the purchase in the copy",
            [&] {
                a.Run("wait 0.5");
                return lists(copy(), "coins_1000.1");
            },
            30);
        bought = copy().At("Coins").AsInt();
    }
    ASSERT_GT(bought, 1000);

    // B wins two levels offline, comes back and presses Play.
    WinLevel(24);
    WinLevel(25);
    const int wonOnB = Coins();
    Do("network on");
    _driver->Wait(3);
    Press("GoMahjongButton/Play");
    _driver->Wait(8);

    // A starts again, and each device twice more: the purchase is in the coins of the copy and of each device, once.
    const int expected = wonOnB + 1000;
    const auto settle = [&] {
        for (int second = 0; second < 20; ++second) {
            if (CanPress("PurchaseResultPopup/Ok"))
                TapAndWait("PurchaseResultPopup/Ok");
            _driver->Wait(1);
        }
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        _driver.reset();
        Play();
        settle();
        EXPECT_EQ(Level(), 25) << "on A";
        EXPECT_EQ(Coins(), expected) << "on A";
        startB();
        settle();
        EXPECT_EQ(Level(), 25) << "on B";
        EXPECT_EQ(Coins(), expected) << "on B";
        const Json held = copy();
        EXPECT_EQ(LevelOf(held), 25);
        EXPECT_EQ(held.At("Coins").AsInt(), expected) << held.At("Purchases").Dump();
        EXPECT_TRUE(lists(held, "coins_1000.1"));
        if (HasFailure())
            break;
    }
}

// A buys coins and is killed while "Thank you!" is up, before any upload; A starts again and wins, B of the same
// account, a game of its own, starts and wins, and A presses Play: the purchase reached the copy with its coins, so
// the copy that A takes holds it and it is granted once.
TEST_P(Account, APurchaseKilledWithItsPopupUpIsGrantedOnceWhateverCopyFollows) {
    WithoutPopupsAfterLevels();
    Play();
    WinLevel(23);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copy = [&] { return DeviceCopy(deviceId); };
    Await("the copy at level 23", [&] { return LevelOf(copy()) == 23; }, 30);
    const int before = Coins();
    _driver.reset();
    Files::TemporaryFolder other;
    ShareTheDevice(other.Path());
    const std::vector<std::string> online{"--server", _server->Address(), "--server-key", _server->Key()};
    {
        GameProcess b(other.Path(), OverlayFolder(), online);
        ASSERT_TRUE(b.Run("wait 5").At("ok").AsBool()) << "B at level 23, on the copy";
    }
    {
        GameProcess a(_save.Path(), OverlayFolder(), online);
        // Whatever the start changed has gone up by now; the purchase's own upload would follow the popup.
        for (const char* command : {"wait 6", "store answer Buy", "buy coins_1000.1"})
            ASSERT_TRUE(a.Run(command).At("ok").AsBool()) << command;
        for (int frame = 0; a.Run("tree PurchaseResultPopup").Dump().find("Thank you!") == std::string::npos; ++frame) {
            ASSERT_LT(frame, 100) << "the purchase's popup";
            a.Run("wait 0.05");
        }
        a.Kill();
    }

    Play();
    EXPECT_EQ(Coins(), before + 1000);
    WinLevel(24);
    const int wonOnA = Coins();
    Await("A's win in the copy", [&] { return LevelOf(copy()) == 24 && copy().At("Coins").AsInt() == wonOnA; }, 30);
    EXPECT_THAT(copy().At("Purchases").Dump(), HasSubstr("coins_1000.1")) << "the purchase goes with its coins";

    // B starts on the copy at 24 and wins, while A stays on the main screen.
    {
        GameProcess b(other.Path(), OverlayFolder(), online);
        ASSERT_TRUE(b.Run("wait 5").At("ok").AsBool());
        ASSERT_EQ(b.Run("tour 1", std::chrono::seconds(300)).At("passed").AsInt(), 25);
        Await("B's win in the copy", [&] { return LevelOf(copy()) == 25; }, 30);
        b.Run("wait 5");
    }
    const int wonOnB = copy().At("Coins").AsInt();

    Press("GoMahjongButton/Play");
    // The copy is fuller: the game starts over on it.
    Await("the copy taken", [] { return Level() == 25 && DescribeGame().State == "GameState"; }, 60);
    AwaitUnlocked();
    _driver->Wait(5);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView")) << "granted once";
    EXPECT_EQ(Coins(), wonOnB);
    _driver->Wait(5);
    EXPECT_EQ(copy().At("Coins").AsInt(), wonOnB);
}

// The player's device account is A. On this device they signed in to B, their account from another phone, and play on
// it. A restarted server refuses B's session, and the one method that still signs in, the device's, gives A: the game
// keeps no session of A's, writes nothing to A, and keeps what it plays until it is signed in to B again.
TEST_P(Account, ARenewalThatOnlyFindsTheDevicesOtherAccountKeepsNoSessionAndLeavesTheOtherAccountAlone) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copyOf = [this](const std::string& device) {
        const auto session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(device, {}, false));
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    };
    const std::string a = ConnectionModel::UserId();
    const Json aLeft = copyOf(deviceId);
    ASSERT_EQ(aLeft.At("MahjongLevel").AsInt(), 5);

    const std::string phone = "the-players-other-phone";
    const auto b = AwaitTask(ConnectionModel::Client->AuthenticateDevice(phone, {}, true));
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        b, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 12})"}}));
    // As a sign-in with B's identity leaves the game: B's session is kept, and at start the device finds that another
    // device owns B, so the game stays on B and loads its fuller copy.
    _driver.reset();
    Start({.Data = _save.Path(),
           .Overlay = OverlayFolder(),
           .Server = _server->Address(),
           .ServerKey = _server->Key(),
           .BeforeLaunch = [&b] {
               SignInKeys::Set(NakamaLoginService::AUTH_TOKEN_KEY, b->AuthToken());
               SignInKeys::Set(NakamaLoginService::REFRESH_TOKEN_KEY, b->RefreshToken());
           }});
    AwaitState("GameState");
    Await("B's copy", [] { return Level() == 12; });
    AwaitOpenCurtain();
    AwaitUnlocked();
    ASSERT_EQ(ConnectionModel::UserId(), b->UserId());
    WinLevel(13);
    Await("the upload to B", [&] { return copyOf(phone).At("MahjongLevel").AsInt() == 13; });

    _server->Stop(true);
    _server->Start();
    // The player wins a level: its check meets the refusal, the upload after it follows, and the next level's check
    // compares with whatever session that left.
    const auto check = Resolve<VersionConflictCheckService>();
    const auto persistence = Resolve<Core::Services::IPersistenceService>();
    SetLevelNumber(14);
    AwaitTask(check->CheckVersionConflict());
    AwaitTask(persistence->SaveProgress(Core::Services::SaveScope::Changes));
    AwaitTask(check->CheckVersionConflict());
    _driver->Wait(3);
    EXPECT_TRUE(!ConnectionModel::Session || ConnectionModel::UserId() == b->UserId())
        << "the session is of " << ConnectionModel::UserId() << ", and A is " << a;
    EXPECT_EQ(copyOf(deviceId), aLeft) << "A's copy is as A left it";
    EXPECT_EQ(copyOf(phone).At("MahjongLevel").AsInt(), 13);
    EXPECT_EQ(Level(), 14) << "nothing is lost on the device";
    // The login popup's backup before a sign-in, which gives a guest the device's account, leaves A alone too.
    AwaitTask(Resolve<GuestAccountBackupService>()->TryBackupGuestAccount());
    EXPECT_NE(ConnectionModel::UserId(), a);
    EXPECT_EQ(copyOf(deviceId), aLeft);

    // Signed in to B again, the game's next upload brings B's copy to the game's level.
    ConnectionModel::Session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(phone, {}, false));
    AwaitTask(persistence->SaveProgress(Core::Services::SaveScope::Changes));
    EXPECT_EQ(copyOf(phone).At("MahjongLevel").AsInt(), 14);
    EXPECT_EQ(copyOf(deviceId), aLeft);
}

// While the player plays a level, another device of the account saves a fuller copy: the level's upload is refused,
// and the game starts again without a connection and plays on. Once it is back online, Play loads the fuller copy;
// nothing of this device's is laid over it, though uploads were left unanswered while the server was away.
// A level's upload lands but its answer is lost, so the device keeps the version before it, and a purchase is made
// while the server is out of reach; once it is back, the purchase's uploads are refused over that old version. The
// player opens the login popup and chooses Google: the whole save that goes up first is refused too, and the game
// compares the two copies as Play does. The
// server's is the device's own, so the save goes up over it: the copy lists the purchase and holds its coins at once,
// with no Play or start.
TEST_P(Account, APurchaseBehindAnUploadWithoutAnAnswerReachesTheCopyFromTheLoginPopup) {
    FaultyProxy way(_server->Port());
    Play(way.Address());
    WinLevel(5);
    const StorageReader reader(_server->Port(), _server->Key());
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copy = [&] {
        const auto account = reader.SignInByDevice(deviceId);
        return account ? reader.Read(*account) : std::nullopt;
    };
    const char* version = ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY;
    const auto answered = [&](int level) {
        Await("the upload, answered", [&] {
            const auto held = copy();
            return held && held->Level == level && Preferences::GetString(version) == held->Version;
        });
    };
    answered(5);
    const std::string seen = Preferences::GetString(version);
    WinLevel(6);
    answered(6);
    // As the device stands when the level's upload over the version it had seen landed without a word back.
    Preferences::SetString(version, seen);
    Preferences::SetString(ServerPersistenceService::UNANSWERED_UPLOAD_KEY, seen);

    way.Refuses = true;
    way.DropConnections();
    Do("store answer Buy");
    Do("buy coins_1000.1");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("the purchase granted", [] { return !IsShown("IPurchaseResultPopupView"); });
    const auto lists = [](const StoredCopy& held) {
        const Json* purchases = held.Progress.IsObject() ? held.Progress.Find("Purchases") : nullptr;
        return purchases && purchases->Dump().find("coins_1000.1") != std::string::npos;
    };
    ASSERT_FALSE(lists(*copy()));

    way.Refuses = false;
    Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Answer = Platform::SignInAnswer::Pick;
    Press("Bar/Settings");
    Press("MenuPopup/Drawer/Column/Login");
    Press("LoginPopup/Panel/Methods/Google");
    Await(
        "the purchase and its coins in the copy",
        [&] {
            const auto held = copy();
            return held && lists(*held) && held->Progress.At("Coins").AsInt() == Coins();
        },
        30);
    EXPECT_EQ(copy()->Level, 6);
    EXPECT_GE(Coins(), 1000);
}

// A level is won while the way to the server is down. Once it is back the player chooses Google in the login popup,
// and the server fails once to read the account: it is asked again, and the account gets the whole save before the
// identity is linked to it (on Nakama, which takes no test identity, before the sign-in fails).
TEST_P(Account, TheWholeSaveGoesUpBeforeASignInThoughTheServerFailsOnceToReadTheAccount) {
    FaultyProxy way(_server->Port());
    Play(way.Address());
    WinLevel(5);
    const StorageReader reader(_server->Port(), _server->Key());
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copy = [&] {
        const auto account = reader.SignInByDevice(deviceId);
        return account ? reader.Read(*account) : std::nullopt;
    };
    Await("the first upload", [&] { return copy() && copy()->Level == 5; });
    way.Refuses = true;
    way.DropConnections();
    WinLevel(6);
    const int coins = Coins();
    way.Refuses = false;

    way.RefuseNext("GET /v2/account ");
    Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Answer = Platform::SignInAnswer::Pick;
    Press("Bar/Settings");
    Press("MenuPopup/Drawer/Column/Login");
    Press("LoginPopup/Panel/Methods/Google");
    Await(
        "the sign-in's outcome",
        [&] {
            const std::string popup = Do("tree LoginPopup").Dump();
            return ContainsText(popup, "Congratulations!") || ContainsText(popup, "Something went wrong");
        },
        60);
    EXPECT_EQ(way.RefusalsLeft(), 0) << "the server failed to read the account";
    const auto held = copy();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Level, 6) << "the level won with the way down is on the account";
    EXPECT_EQ(held->Progress.At("Coins").AsInt(), coins);
}

// Two devices of one account. B plays on further; A, started while the way to the server was down, buys coins on
// the save it had. With the way back, A opens the login popup and chooses Google: the whole save that goes up first
// is refused for its version, and the comparison that follows finds the account's copy fuller. The game goes on from
// that copy as the popup closes, not at the next level: the purchase is owed and granted into it, and the copy and
// B hold it with its coins.
TEST_P(Account, APurchaseThatTheFullerCopyLacksReachesItFromTheLoginPopup) {
    KeepOffersAway();
    Play();
    WinLevel(12);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copy = [&] { return DeviceCopy(deviceId); };
    Await("the copy at level 12", [&] { return LevelOf(copy()) == 12; }, 30);
    Files::TemporaryFolder other;
    ShareTheDevice(other.Path());
    StartOn(other.Path());
    ASSERT_EQ(Level(), 12);
    WinLevel(13);
    WinLevel(14);
    Await("B's levels in the copy", [&] { return LevelOf(copy()) == 14; }, 30);
    const int onB = copy().At("Coins").AsInt();
    _driver.reset();

    FaultyProxy way(_server->Port());
    way.Refuses = true;
    Play(way.Address());
    ASSERT_EQ(Level(), 12);
    Do("store answer Buy");
    Do("buy coins_1000.1");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("the purchase granted", [] { return !IsShown("IPurchaseResultPopupView"); });
    const auto lists = &ListsThePurchase;
    way.Refuses = false;

    Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Answer = Platform::SignInAnswer::Pick;
    Press("Bar/Settings");
    Press("MenuPopup/Drawer/Column/Login");
    Press("LoginPopup/Panel/Methods/Google");
    Await(
        "the sign-in's outcome",
        [&] {
            const std::string popup = Do("tree LoginPopup").Dump();
            return ContainsText(popup, "Congratulations!") || ContainsText(popup, "Something went wrong");
        },
        60);
    const std::string said = Do("tree LoginPopup").Dump();
    if (ContainsText(said, "Your progress is saved"))
        EXPECT_TRUE(lists(copy())) << "the popup says the progress is saved, and the copy lacks the purchase";
    // The purchase owed comes with its popup once the main screen opens on the copy.
    AwaitThePurchaseOwedInTheCopy("the copy", copy, 14, onB + 1000, other.Path());
}

// Two devices of one account. B buys coins on the copy; A, started while the way to the server was down, wins two
// levels on the save it had. With the way back, A opens the login popup and chooses Google: the whole save that goes
// up first is refused for its version, and the comparison finds A's save the fuller one, which goes up over the copy
// and owes B's purchase. It is granted where A stands, before the popup says that the progress is saved, and the copy
// and B hold it with A's levels.
TEST_P(Account, APurchaseThatAFullerSaveFromTheLoginPopupLaysOverReachesTheCopyBeforeThePopupSaysSaved) {
    KeepOffersAway();
    Play();
    WinLevel(12);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copy = [&] { return DeviceCopy(deviceId); };
    Await("the copy at level 12", [&] { return LevelOf(copy()) == 12; }, 30);
    const auto lists = &ListsThePurchase;
    Files::TemporaryFolder other;
    ShareTheDevice(other.Path());
    StartOn(other.Path());
    ASSERT_EQ(Level(), 12);
    Do("store answer Buy");
    Do("buy coins_1000.1");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("B's purchase in the copy", [&] { return lists(copy()); }, 30);
    _driver.reset();

    FaultyProxy way(_server->Port());
    way.Refuses = true;
    Play(way.Address());
    ASSERT_EQ(Level(), 12);
    WinLevel(13);
    WinLevel(14);
    const int onA = Coins();
    way.Refuses = false;

    Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Answer = Platform::SignInAnswer::Pick;
    Press("Bar/Settings");
    Press("MenuPopup/Drawer/Column/Login");
    Press("LoginPopup/Panel/Methods/Google");
    const auto outcome = [&] {
        const std::string popup = Do("tree LoginPopup").Dump();
        return ContainsText(popup, "Congratulations!") || ContainsText(popup, "Something went wrong");
    };
    Await(
        "the sign-in's outcome, or a purchase granted",
        [&] { return outcome() || IsShown("IPurchaseResultPopupView"); }, 60);
    bool granted = false;
    while (IsShown("IPurchaseResultPopupView")) {
        granted = true;
        _driver->Wait(0.6);
        TapAndWait("PurchaseResultPopup/Ok");
        Await(
            "the sign-in's outcome, or a purchase granted",
            [&] { return outcome() || IsShown("IPurchaseResultPopupView"); }, 60);
    }
    if (ContainsText(Do("tree LoginPopup").Dump(), "Your progress is saved")) {
        const Json held = copy();
        EXPECT_TRUE(lists(held)) << "the popup says the progress is saved, and the copy lacks B's purchase";
        EXPECT_EQ(LevelOf(held), 14);
        EXPECT_TRUE(granted) << "B's purchase was granted on A before the popup";
        EXPECT_EQ(Coins(), onA + 1000);
        EXPECT_EQ(held.At("Coins").AsInt(), Coins());
        Press("LoginPopup/Panel/Big");
        _driver->Wait(3);
        if (IsVisible("LoginPopup/Panel/Close"))
            Press("LoginPopup/Panel/Close");
        const int onAAfter = Coins();
        StartOn(other.Path());
        EXPECT_EQ(Level(), 14);
        EXPECT_EQ(Coins(), onAAfter) << "B gets A's levels and its own purchase";
    }
}

TEST_P(Account, AFullerCopyOfAnotherDeviceOutlastsARefusedUploadAndAStartWithoutAConnection) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    // The copy of the account, read with a session of its own, which no restart of the game touches.
    const auto copy = [&] { return DeviceCopy(deviceId); };
    Json fuller = copy();
    ASSERT_EQ(LevelOf(fuller), 5);
    fuller.Set("MahjongLevel", 12);
    fuller.Set("Coins", 77777);

    WinLevel(6, [&] {
        const auto other = AwaitTask(ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false));
        AwaitTask(ConnectionModel::Client->WriteStorageObjects(
            other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = fuller.Dump()}}));
    });
    _driver->Wait(3);
    EXPECT_EQ(Level(), 6);
    EXPECT_EQ(LevelOf(copy()), 12) << "the level's upload is refused";
    EXPECT_FALSE(Preferences::HasKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY)) << "a refusal is an answer";

    // A start that reaches no server, and a level played on the save; its upload gets no answer.
    _driver.reset();
    _server->Stop(true);
    Play();
    EXPECT_EQ(Level(), 6);
    WinLevel(7);
    _driver->Wait(2);
    EXPECT_EQ(Level(), 7);
    _server->Start();
    EXPECT_EQ(LevelOf(copy()), 12);
    EXPECT_EQ(copy().At("Coins").AsInt(), 77777);

    // Back online, Play finds the fuller copy and the game starts over on it.
    AwaitTask(ConnectionModel::IsLoggedIn());
    Press("GoMahjongButton/Play");
    Await("the fuller copy", [] { return DescribeGame().State == "GameState" && Level() == 12; }, 60);
    AwaitOpenCurtain();
    EXPECT_EQ(Coins(), 77777);
    _driver->Wait(3);
    EXPECT_EQ(LevelOf(copy()), 12) << "nothing of the device's replaced it";
    EXPECT_EQ(copy().At("Coins").AsInt(), 77777);
    EXPECT_TRUE(ConnectionModel::Session);
}

// A device at level 22 reaches its server through a way that can close (a proxy). While it plays a level, another
// device of the account saves a copy 30 levels further on, over the version this device holds, so that the level's
// upload is refused. The next start finds no way to the server and reaches the main screen; the way comes back, and
// the player presses Play and wins what Play gives. Whatever uploads meanwhile, the fuller copy is what the player
// ends with, on the server and on the device.
TEST_P(Account, AStartThatCouldNotReadTheCopyNeverOverwritesAFullerCopyOfAnotherDevice) {
    KeepOffersAway();
    FaultyProxy way(_server->Port());
    Play(way.Address());
    WinLevel(22);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    // The account's copy, read and written past the game's way to the server.
    const StorageReader reader(_server->Port(), _server->Key());
    const auto account = reader.SignInByDevice(Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE));
    ASSERT_TRUE(account);
    const auto copy = [&] { return reader.Read(*account).value_or(StoredCopy{}); };
    Json fuller = copy().Progress;
    ASSERT_EQ(LevelOf(fuller), 22);
    fuller.Set("MahjongLevel", 52);
    fuller.Set("Coins", 77777);

    WinLevel(23, [&] {
        ASSERT_TRUE(reader.Write(*account, fuller,
                                 Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY)));
    });
    _driver->Wait(3);
    ASSERT_EQ(copy().Level, 52) << "the level's upload is refused";

    _driver.reset();
    way.Refuses = true;
    Play(way.Address());
    EXPECT_EQ(Level(), 23);
    way.Refuses = false;
    _driver->Wait(3);
    // Play, and a win of the level it starts, if it starts one rather than the fuller copy.
    Press("GoMahjongButton/Play");
    Await(
        "a level or the fuller copy",
        [] { return IsVisible("Calm") || (DescribeGame().State == "GameState" && Level() == 52); }, 60);
    if (IsVisible("Calm")) {
        AwaitOpenCurtain();
        _driver->Wait(3);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); });
        _driver->Wait(3);
        _driver->Tap("Continue");
    }
    Await(
        "the main screen", [] { return DescribeGame().State == "GameState" && CanPress("GoMahjongButton/Play"); }, 60);
    // A check that answered after the level had begun reloads at the next Play.
    if (Level() != 52)
        Press("GoMahjongButton/Play");
    Await("the fuller copy on the device", [] { return DescribeGame().State == "GameState" && Level() == 52; }, 60);
    AwaitOpenCurtain();
    _driver->Wait(5);
    EXPECT_EQ(copy().Level, 52) << "nothing of this device's replaced the fuller copy";
    EXPECT_EQ(copy().Progress.At("Coins").AsInt(), 77777);
    EXPECT_EQ(Level(), 52);
    EXPECT_EQ(Coins(), 77777);
}

// As above, with each start in a process of its own, as the player quits and starts the game again: nothing that one
// game kept in memory reaches the next, and the level after the way comes back is played by the driver's player.
TEST_P(Account, AFullerCopyOfAnotherDeviceOutlastsAQuitAndAStartThatFoundNoWayToTheServer) {
    KeepOffersAway();
    FaultyProxy way(_server->Port());
    const std::vector<std::string> throughTheWay{"--server", way.Address(), "--server-key", _server->Key(), "--paced"};
    Play(way.Address());
    WinLevel(22);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const StorageReader reader(_server->Port(), _server->Key());
    const auto account = reader.SignInByDevice(Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE));
    ASSERT_TRUE(account);
    const auto copy = [&] { return reader.Read(*account).value_or(StoredCopy{}); };
    Await("the copy at level 22", [&] { return copy().Level == 22; }, 30);
    Json fuller = copy().Progress;
    fuller.Set("MahjongLevel", 52);
    fuller.Set("Coins", 77777);
    _driver.reset();

    const auto canTap = [](GameProcess& game, const std::string& path) {
        const Json tree = game.Run("tree " + path);
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("tappable").AsBool() && node.At("path").AsString().ends_with(path))
                return true;
        return false;
    };
    const auto awaitTap = [](GameProcess& game, const std::string& path) {
        for (int attempt = 0; !game.Run("tap " + path).At("ok").AsBool(); ++attempt) {
            ASSERT_LT(attempt, 600) << path << " never took a tap: " << game.Run("state").Dump();
            game.Run("wait 0.1");
        }
    };
    const auto awaitShown = [](GameProcess& game, const std::string& path) {
        for (int attempt = 0; game.Run("tree " + path).At("nodes").Items().empty(); ++attempt) {
            ASSERT_LT(attempt, 600) << path << " never came: " << game.Run("state").Dump();
            game.Run("wait 0.1");
        }
    };
    // Through what the win and the background bring, to the main screen's Play.
    const auto reachMainScreen = [&](GameProcess& game) {
        for (int attempt = 0; !canTap(game, "GoMahjongButton/Play"); ++attempt) {
            ASSERT_LT(attempt, 300) << "the main screen never came: " << game.Run("state").Dump();
            for (const char* button : {"Continue", "Claim", "PiecePopup/Confirm"})
                if (canTap(game, button))
                    game.Run(std::string("tap ") + button);
            if (game.Run("state").Dump().find("IRewardPanelView") != std::string::npos)
                game.Run("tap 540 700");
            game.Run("wait 0.2");
        }
    };
    const auto winTheLevel = [&](GameProcess& game) {
        ASSERT_EQ(game.Run("play", std::chrono::seconds(300)).At("result").AsString(), "won");
        reachMainScreen(game);
    };
    {
        // The level during which the other device writes its fuller copy; the win's upload is refused.
        GameProcess game(_save.Path(), OverlayFolder(), throughTheWay);
        reachMainScreen(game);
        awaitTap(game, "GoMahjongButton/Play");
        awaitShown(game, "Calm");
        game.Run("wait 2");
        // Over the version the device holds, however late its start's own uploads came.
        for (int attempt = 0; !reader.Write(*account, fuller, copy().Version); ++attempt)
            ASSERT_LT(attempt, 10);
        winTheLevel(game);
        game.Run("wait 5");
        ASSERT_EQ(copy().Level, 52) << "the level's upload is refused";
        game.Quit();
    }
    {
        // A start that finds no way; the way comes back on the main screen; Play, and a win of what it gives.
        way.Refuses = true;
        GameProcess game(_save.Path(), OverlayFolder(), throughTheWay);
        reachMainScreen(game);
        way.Refuses = false;
        game.Run("wait 3");
        awaitTap(game, "GoMahjongButton/Play");
        game.Run("wait 3");
        if (!game.Run("tree Calm").At("nodes").Items().empty())
            winTheLevel(game);
        game.Run("wait 5");
        EXPECT_EQ(copy().Level, 52) << "nothing of this device's replaced the fuller copy";
        game.Quit();
    }
    EXPECT_EQ(copy().Level, 52);
    EXPECT_EQ(copy().Progress.At("Coins").AsInt(), 77777);
    Play(way.Address());
    if (Level() != 52)
        Press("GoMahjongButton/Play");
    Await("the fuller copy on the device", [] { return DescribeGame().State == "GameState" && Level() == 52; }, 60);
    EXPECT_EQ(Coins(), 77777);
    EXPECT_EQ(copy().Level, 52);
}

// As above, but the refusal meets the start: the device had switched to B, and a restarted server refuses B's kept
// session. The device's own sign-in gives A, which neither takes B's place nor gets B's progress; what the player
// plays waits on the device, and reaches B once the game is signed in to B again.
TEST_P(Account, AStartWhoseKeptSessionIsRefusedKeepsThePlayerOffTheDevicesOtherAccount) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const std::string deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const auto copyOf = [this](const std::string& device) {
        const auto session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(device, {}, false));
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    };
    const std::string a = ConnectionModel::UserId();
    const Json aLeft = copyOf(deviceId);
    ASSERT_EQ(LevelOf(aLeft), 5);

    const std::string phone = "the-players-other-phone";
    const auto b = AwaitTask(ConnectionModel::Client->AuthenticateDevice(phone, {}, true));
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        b, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 8})"}}));
    _driver.reset();
    Start({.Data = _save.Path(),
           .Overlay = OverlayFolder(),
           .Server = _server->Address(),
           .ServerKey = _server->Key(),
           .BeforeLaunch = [&b] {
               SignInKeys::Set(NakamaLoginService::AUTH_TOKEN_KEY, b->AuthToken());
               SignInKeys::Set(NakamaLoginService::REFRESH_TOKEN_KEY, b->RefreshToken());
           }});
    AwaitState("GameState");
    Await("B's copy", [] { return Level() == 8; });
    AwaitOpenCurtain();
    AwaitUnlocked();
    ASSERT_EQ(ConnectionModel::UserId(), b->UserId());
    WinLevel(9);
    WinLevel(10);
    Await("the uploads to B", [&] { return LevelOf(copyOf(phone)) == 10; });
    EXPECT_EQ(copyOf(deviceId), aLeft);

    _driver.reset();
    _server->Stop(true);
    _server->Start();
    Play();
    _driver->Wait(3);
    EXPECT_EQ(Level(), 10) << "the start keeps the save";
    EXPECT_NE(ConnectionModel::UserId(), a) << "no session of A's";
    EXPECT_EQ(copyOf(deviceId), aLeft) << "A's copy is as A left it";
    WinLevel(11);
    WinLevel(12);
    _driver->Wait(3);
    EXPECT_EQ(Level(), 12);
    EXPECT_NE(ConnectionModel::UserId(), a) << "the levels are not played on A";
    EXPECT_EQ(copyOf(deviceId), aLeft);
    EXPECT_EQ(LevelOf(copyOf(phone)), 10);
    // The login popup's backup before a sign-in leaves A alone too.
    AwaitTask(Resolve<GuestAccountBackupService>()->TryBackupGuestAccount());
    EXPECT_NE(ConnectionModel::UserId(), a);
    EXPECT_EQ(copyOf(deviceId), aLeft);

    // Signed in to B again, the next upload carries the levels played meanwhile.
    ConnectionModel::Session = AwaitTask(ConnectionModel::Client->AuthenticateDevice(phone, {}, false));
    AwaitTask(Resolve<Core::Services::IPersistenceService>()->SaveProgress(Core::Services::SaveScope::Changes));
    EXPECT_EQ(LevelOf(copyOf(phone)), 12);
    EXPECT_EQ(copyOf(deviceId), aLeft);
}

// A module that let a number beyond a double's range into the copy left it unreadable to the server, which then failed
// every save and summary of the account. The summary now finds nothing in such a copy, so the check before a level
// holds the game's own save the fuller one, and its whole save replaces the copy.
TEST_P(Account, ACopyThatTheServerCannotReadIsReplacedByTheWholeSaveWhenPlayIsPressed) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    _server->SetStoredValue(ConnectionModel::UserId(), "MainProgress", "PlayerProgress",
                            R"({"MahjongLevel": 5, "Coins": 1e400})");

    WinLevel(6);
    const int level = Level();
    Press("GoMahjongButton/Play");
    // The press is taken and the level begins, whether the check answered within its grace or after.
    AwaitState("MahjongState");
    // Until it is replaced the copy holds a number that no JSON reader of the game's takes.
    const auto readable = [this] {
        try {
            return ServerCopy();
        } catch (const JsonError&) {
            return Json();
        }
    };
    Await("the whole save on the server", [&] {
        const Json copy = readable();
        return copy.IsObject() && copy.Find("Coins") && copy.At("Coins").IsInteger();
    });
    const Json copy = readable();
    EXPECT_EQ(copy.At("MahjongLevel").AsInt(), level);
    for (const char* record : {"Health", "Booster", "Quest", "RoadmapPersistent"})
        EXPECT_TRUE(copy.Find(record)) << "the copy is whole again, and holds " << record;
}

/// The start's comparison of the two copies, when level and stage are the same.
class StartComparison : public Account {
protected:
    /// The repairs of the active building stage, as the server's copy holds them.
    static Json ServerRepairs(const Json& copy, const std::string& stage) {
        const Json* quests = copy.Find("Quest");
        const Json* progresses = quests ? quests->Find("QuestProgresses") : nullptr;
        const Json* progress = progresses ? progresses->Find(stage) : nullptr;
        return progress && progress->Find("repairs") ? *progress->Find("repairs") : Json::Array();
    }

    static bool HoldsComplete(const Json& repairs, const std::string& repair) {
        return std::ranges::any_of(repairs.Items(), [&](const Json& each) {
            const Json& status = each.At("status");
            return each.At("id").AsString() == repair &&
                   (status.IsString() ? status.AsString() == "Complete" : status.AsInt() == 2);
        });
    }

    /// A copy of the same level and stage that another device of the account saved: this device has not seen its
    /// version.
    void SaveOnAnotherDevice(const std::filesystem::path& save, const Json& copy) {
        const std::string deviceId = Files::ReadText(save / AccountFiles::DEVICE_ID_FILE);
        Task<Ref<Platform::Nakama::Session>> signIn = ConnectionModel::Client->AuthenticateDevice(deviceId, {}, false);
        Await("the other device's sign-in", [&] { return signIn.IsDone(); });
        Task<std::vector<Platform::Nakama::StorageObjectAck>> write = ConnectionModel::Client->WriteStorageObjects(
            signIn.Result(), {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy.Dump()}});
        Await("the other device's upload", [&] { return write.IsDone(); });
        write.Result();
    }

    /// Pays for the next repair of the active building stage and saves it as the building screen does.
    static std::string BuyNextRepair() {
        const auto stage = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetActiveStage();
        EXPECT_TRUE(stage && stage->IsBuilding());
        const auto quest = Resolve<Core::Services::IStoryProvider>()
                               ->MapperData(Core::Data::StoryType::Default)
                               ->GetQuestDataByID(stage->Id);
        const auto saves = Resolve<Vantrel::Building::IStoryDefaultQuestProgress>();
        const Ref<Vantrel::Building::Progress> progress = saves->GetProgress(stage->Id);
        if (progress->repairs.empty()) {
            progress->id = stage->Id;
            progress->status = Vantrel::Building::QuestStatus::Started;
            for (const auto& block : quest->BlockSequence)
                for (const auto& chain : block.Chains)
                    for (const auto& repair : chain.Repairs)
                        progress->repairs.push_back({.id = repair.Id});
        }
        const auto next = std::ranges::find(progress->repairs, Vantrel::Building::RepairStatus::Incomplete,
                                            &Vantrel::Building::Progress::Repair::status);
        EXPECT_NE(next, progress->repairs.end());
        next->status = Vantrel::Building::RepairStatus::Complete;
        progress->LastRepairID = next->id;
        saves->SaveProgress(progress, true);
        return next->id;
    }

    static std::string PrioritizeEvents(const std::filesystem::path& save) {
        std::string events;
        for (const std::string& line : Split(Files::ReadText(save / "analytics.jsonl"), '\n'))
            if (ContainsText(line, "prioritize_result"))
                events += line + "\n";
        return events;
    }
};

// Levels and stages alike, the repairs bought at the stage decide, either way.
INSTANTIATE_TEST_SUITE_P(, StartComparison, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

TEST_P(StartComparison, TheRepairsOfTheBuildingStageDecideWhenLevelAndStageAreTheSame) {
    Play();
    // Past the story's opening scene, at its first building stage.
    Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->MarkStageVisited(Stage());
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(3);
    const std::string stage = Stage();

    // Repairs bought offline stand against a copy of the same level and stage that another device saved since.
    SaveOnAnotherDevice(_save.Path(), ServerCopy());
    Resolve<Platform::PlatformSettings>()->Reachability = Platform::NetworkReachability::NotReachable;
    const std::string bought = BuyNextRepair();
    _driver->Wait(1);
    _driver.reset();
    Play();
    Await("the upload of the fuller save", [&] { return HoldsComplete(ServerRepairs(ServerCopy(), stage), bought); });
    const auto localRepairs = [&] {
        return ToJson(Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetProgress(stage)).At("repairs");
    };
    EXPECT_TRUE(HoldsComplete(localRepairs(), bought)) << "the device keeps its repair";
    EXPECT_THAT(PrioritizeEvents(_save.Path()), AllOf(HasSubstr("RepairComparison"), HasSubstr("MustUpload")));

    // Another device bought the next repair: its copy is the fuller one, and is loaded.
    Json further = ServerCopy();
    std::string next;
    for (Json& repair : further.Find("Quest")->Find("QuestProgresses")->Find(stage)->Find("repairs")->Items())
        if (next.empty() && !HoldsComplete(Json::Array({repair}), repair.At("id").AsString())) {
            next = repair.At("id").AsString();
            repair.Set("status", "Complete");
        }
    ASSERT_FALSE(next.empty());
    SaveOnAnotherDevice(_save.Path(), further);
    _driver.reset();
    Play();
    Await("the fuller copy", [&] { return HoldsComplete(localRepairs(), next); });
    EXPECT_TRUE(HoldsComplete(localRepairs(), bought));
    EXPECT_THAT(PrioritizeEvents(_save.Path()), AllOf(HasSubstr("RepairComparison"), HasSubstr("MustLoad")));
}

}
}

namespace Pelagrin::Game {
namespace {

/// What the support team sends: gifts, and the deletion of the account.
class Notifications : public Account {
protected:
    void SignIn() {
        Play();
        WinLevel(5);
        Await("the sign-in", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
        _driver->Wait(3);
    }
    int Listed() {
        int compensations = 0;
        for (const auto& notification :
             AwaitTask(ConnectionModel::Client->ListNotifications(ConnectionModel::Session, 100)).Notifications)
            compensations += notification.Code == 1 ? 1 : 0;
        return compensations;
    }
    void ClaimAll() {
        TapAndWait("PlayerCompensationPopup/Panel/Claim");
        for (int panel = 0; panel < 6 && IsShown("IRewardPanelView"); ++panel) {
            Await("a panel to open", [] { return IsShown("IRewardPanelView"); });
            _driver->Wait(2);
            _driver->TapAt({540, 700});
            _driver->Wait(2);
            _driver->TapAt({540, 700});
            _driver->Wait(2);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, Notifications, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

TEST_P(Notifications, ACompensationShowsItsMessageAndPaysOnce) {
    SignIn();
    _server->Notify(ConnectionModel::UserId(), 1, "playersupport", R"({"coins": 500})");
    const int coins = Coins();
    Task<> retrieval = Resolve<ServerCompensationRule>()->RetrieveNotifications();
    AwaitView("IPlayerCompensationPopupView");
    _driver->Wait(1);
    EXPECT_THAT(Do("tree PlayerCompensationPopup").Dump(), HasSubstr("Thank you for writing to us!"));
    ClaimAll();
    Await("the rule", [&] { return retrieval.IsDone(); }, 60);
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(Listed(), 0) << "The paid compensation is gone from the server.";

    retrieval = Resolve<ServerCompensationRule>()->RetrieveNotifications();
    Await("the rule", [&] { return retrieval.IsDone(); }, 30);
    EXPECT_FALSE(IsShown("IPlayerCompensationPopupView"));
    EXPECT_EQ(Coins(), coins + 500);
}

TEST_P(Notifications, ACompensationUpWhenTheGameStartsOverIsPaidOnceItIsClaimedAfter) {
    SignIn();
    _server->Notify(ConnectionModel::UserId(), 1, "playersupport", R"({"coins": 500})");
    const int coins = Coins();
    Resolve<ServerCompensationRule>()->RetrieveNotifications();
    AwaitView("IPlayerCompensationPopupView");
    _driver->Wait(1);

    // What a save taken from the cloud, or the console, does.
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
    AwaitState("InitializationState");
    AwaitState("GameState");
    AwaitOpenCurtain();
    EXPECT_EQ(Coins(), coins) << "Unclaimed, nothing is paid yet.";
    EXPECT_EQ(Listed(), 1);

    Task<> retrieval = Resolve<ServerCompensationRule>()->RetrieveNotifications();
    AwaitView("IPlayerCompensationPopupView");
    _driver->Wait(1);
    ClaimAll();
    Await("the rule", [&] { return retrieval.IsDone(); }, 60);
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(Listed(), 0);
}

// Two purchases are owed (a copy that replaced the save lacked them) when the player comes back from a level, and the
// support team's compensation comes on the main screen too. The player takes the popups as they come and stays on
// the main screen: both purchases are granted there, and the compensation paid.
TEST_P(Notifications, TwoPurchasesOwedBesideACompensationAreBothGrantedOnTheMainScreen) {
    Play();
    WinLevel(12);
    Await("the sign-in", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    const auto purchases = Resolve<Features::ProgressSystem::IPurchasesProgress>();
    purchases->OweLacking({{.ProductId = "coins_1000.1", .TransactionId = "owed-1", .Coins = 1000},
                           {.ProductId = "coins_1000.1", .TransactionId = "owed-2", .Coins = 1000}},
                          {});
    _server->Notify(ConnectionModel::UserId(), 1, "playersupport", R"({"coins": 500})");

    SetLevelNumber(12);
    Press("GoMahjongButton/Play");
    AwaitVisible("Calm");
    AwaitOpenCurtain();
    _driver->Wait(3);
    ::Mahjong::Game::AutoWinHandler::Instance()->Request();
    Await("the win screen", [] { return CanPress("Continue"); });
    _driver->Wait(3);
    _driver->Tap("Continue");
    bool claimed = false;
    Await(
        "both purchases and the compensation on the main screen",
        [&] {
            if (CanPress("PurchaseResultPopup/Ok")) {
                _driver->Wait(0.6);
                _driver->Tap("PurchaseResultPopup/Ok");
                _driver->Wait(0.6);
            }
            if (!claimed && CanPress("PlayerCompensationPopup/Panel/Claim")) {
                _driver->Wait(1);
                ClaimAll();
                claimed = true;
            }
            for (const char* button : {"Claim", "PiecePopup/Confirm"})
                if (CanPress(button))
                    _driver->Tap(button);
            if (IsShown("IRewardPanelView"))
                _driver->TapAt({540, 700});
            return claimed && purchases->Owed().empty() && !IsShown("IPurchaseResultPopupView");
        },
        90);
    EXPECT_TRUE(purchases->Holds("owed-1"));
    EXPECT_TRUE(purchases->Holds("owed-2"));
    EXPECT_TRUE(StateMachine()->IsCurrentStateGame()) << "the player stayed on the main screen";
}

TEST_P(Notifications, SevenGiftsComeInTwoPanelsAndThreeLinesOfTheTeamsOwn) {
    SignIn();
    _server->Notify(
        ConnectionModel::UserId(), 1, "Sorry!\nThe bridge fell.\nHave these.",
        R"({"coins": 10, "bombs": 1, "boomerangs": 1, "gloves": 1, "shuffle": 1, "health": 30, "energy": 5})");
    const int coins = Coins();
    Task<> retrieval = Resolve<ServerCompensationRule>()->RetrieveNotifications();
    AwaitView("IPlayerCompensationPopupView");
    _driver->Wait(1);
    const std::string popup = Do("tree PlayerCompensationPopup").Dump();
    EXPECT_THAT(popup, HasSubstr("The bridge fell."));
    EXPECT_THAT(popup, HasSubstr("Have these."));
    TapAndWait("PlayerCompensationPopup/Panel/Claim");
    int panels = 0;
    while (!retrieval.IsDone() && panels < 4) {
        Await("a panel or the end", [&] { return IsShown("IRewardPanelView") || retrieval.IsDone(); }, 60);
        if (retrieval.IsDone())
            break;
        const auto panel = Resolve<ViewModel>()->GetView<Components::IRewardPanelView>();
        EXPECT_EQ(Coins(), coins) << "Nothing is paid before the last panel.";
        ++panels;
        Await(
            "the panel to go",
            [&] {
                _driver->Wait(1);
                if (panel)
                    _driver->TapAt({540, 700});
                return !panel || retrieval.IsDone();
            },
            60);
    }
    EXPECT_EQ(panels, 2);
    EXPECT_EQ(Coins(), coins + 10);
}

TEST_P(Notifications, ADeletionNoticeAtStartWipesTheSaveAndQuits) {
    SignIn();
    _server->Notify(ConnectionModel::UserId(), 2, "AccountDeletion", "{}");
    _driver.reset();
    Start(
        {.Data = _save.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
    AwaitView("IAccountDeletedPopupView");
    _driver->Wait(1);
    TapAndWait("AccountDeletedPopup/Panel/Ok");
    Await("the game to quit", [] { return Engine::IsQuitRequested(); });
    EXPECT_FALSE(Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY));
    EXPECT_EQ(Level(), 0);
    // The account is gone from the server with its copy: the device finds none.
    Task<Ref<Platform::Nakama::Session>> signIn = ConnectionModel::Client->AuthenticateDevice(
        Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE), {}, false);
    Await("the server's answer", [&] { return signIn.IsDone(); });
    try {
        signIn.Result();
        ADD_FAILURE() << "the account is still there";
    } catch (const Platform::Nakama::ServerError& error) {
        EXPECT_EQ(error.Code(), 5);
    }
}

}
}

namespace Pelagrin::Game {
namespace {

TEST_P(Notifications, ACompensationOnTheSocketWaitsForTheNextRetrieval) {
    SignIn();
    Await("the socket", [] { return ConnectionModel::Socket && ConnectionModel::Socket->IsConnected(); });
    EXPECT_EQ(Preferences::GetString(SocketNotificationsListener::SOCKET_USER_ID_KEY), ConnectionModel::UserId());
    Platform::Nakama::Notification pushed{
        .Id = "pushed", .Subject = "WeNoticedProblem", .Content = R"({"energy": 3})", .Code = 1};
    ConnectionModel::Socket->ReceivedNotification.Invoke(pushed);
    ASSERT_TRUE(CompensationPersistenceService::GetNotifications());
    EXPECT_EQ(CompensationPersistenceService::GetNotifications()->size(), 1u);
    Task<> retrieval = Resolve<ServerCompensationRule>()->RetrieveNotifications();
    AwaitView("IPlayerCompensationPopupView");
    _driver->Wait(1);
    EXPECT_THAT(Do("tree PlayerCompensationPopup").Dump(), HasSubstr("We are sorry!"));
    ClaimAll();
    Await("the rule", [&] { return retrieval.IsDone(); }, 60);
    EXPECT_FALSE(CompensationPersistenceService::GetNotifications())
        << "Only the paid one goes, and the list is empty.";
}

}
}

namespace Pelagrin::Game {
namespace {

/// Saving the progress with a Google account from the menu.
class GoogleSignIn : public Account {
protected:
    static void Answer(Platform::SignInAnswer answer) {
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Answer = answer;
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = 0;
    }
    void OpenLoginPopup() {
        TapAndWait("Bar/Settings");
        TapAndWait("MenuPopup/Drawer/Column/Login");
        AwaitView("ILoginPopupView");
        _driver->Wait(1);
    }
    std::string Popup() { return Do("tree LoginPopup").Dump(); }
    /// From the popup's main state, with the Google method signed in.
    void SignOut() {
        Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
        Press("LoginPopup/Panel/Methods/Google");
        Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
        Press("LoginPopup/Panel/YesNo/Yes");
        Await("the outcome", [&] { return ContainsText(Popup(), "Signed out"); }, 60);
        Press("LoginPopup/Panel/Big");
    }
    /// The copy on the account of a test identity, as the server holds it, read with a session of its own.
    Json CopyOf(int identity) {
        const auto session = AccountOf(identity, false);
        const auto objects = AwaitTask(ConnectionModel::Client->ReadStorageObjects(
            session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    }
    Json AdasCopy() { return CopyOf(0); }
    /// A session of a test identity's account, which `create` makes when there is none.
    Ref<Platform::Nakama::Session> AccountOf(int identity, bool create) {
        return AwaitTask(ConnectionModel::Client->AuthenticateGoogle(
            Platform::DesktopGoogleSignIn::TokenOf(
                Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[static_cast<size_t>(identity)]),
            {}, create));
    }
    /// The copy on the account of this device's own identifier.
    Json DevicesOwnCopy(const std::filesystem::path& save) {
        const auto own = AwaitTask(ConnectionModel::Client->AuthenticateDevice(
            Files::ReadText(save / AccountFiles::DEVICE_ID_FILE), {}, false));
        const auto objects = AwaitTask(
            ConnectionModel::Client->ReadStorageObjects(own, {{"MainProgress", "PlayerProgress", own->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    }
    /// From the main screen, up to the outcome of the sign-in with a test identity.
    void SignInWith(int identity) {
        Answer(Platform::SignInAnswer::Pick);
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = identity;
        OpenLoginPopup();
        Press("LoginPopup/Panel/Methods/Google");
        Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
    }
    void AwaitTheMainScreen() {
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    }
    void Press(const std::string& path) {
        Await(path, [&] { return CanPress(path); });
        _driver->Wait(0.5);
        _driver->Tap(path);
        _driver->Wait(1);
    }
    /// B plays to level 26 and takes its town to Ada's account; A, at 23, signs in as Ada and takes that town.
    void OnTheTownOfB(const std::filesystem::path& b) {
        StartOn(b);
        WinLevel(26);
        SignInWith(0);
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        Await("B's town on Ada's account", [&] { return LevelOf(AdasCopy()) == 26; });
        _driver.reset();
        Play();
        WinLevel(23);
        SignInWith(0);
        EXPECT_THAT(Popup(), HasSubstr("already has a town of its own"));
        Press("LoginPopup/Panel/Big");
        const std::string ada = AccountOf(0, false)->UserId();
        Await("A on B's town", [&] { return ConnectionModel::UserId() == ada && Level() == 26; }, 90);
        AwaitTheMainScreen();
        _driver->Wait(3);
    }
    /// A's Google sign-in lapses and the server restarts: A starts on its town with no session.
    void Lapse() {
        _driver.reset();
        std::filesystem::remove(_save.Path() / "google_account");
        _server->Stop(true);
        _server->Start();
        Play();
        ASSERT_EQ(Level(), 26);
        ASSERT_EQ(ConnectionModel::Session, nullptr);
    }
    /// A purchase of 1,000 coins, granted.
    void Buy() {
        Do("store answer Buy");
        Do("buy coins_1000.1");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        TapAndWait("PurchaseResultPopup/Ok");
        Await("the purchase granted", [] { return !IsShown("IPurchaseResultPopupView"); });
    }
};

TEST_F(GoogleSignIn, SavingTheProgressSignsInAndTheButtonThenSignsOut) {
    Play();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    EXPECT_THAT(Popup(), HasSubstr("Save progress"));
    EXPECT_THAT(Popup(),
                HasSubstr("With a Google Play account your town is kept safe: play on another Android device"));
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    EXPECT_THAT(Popup(), HasSubstr("your Google account"));
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
    EXPECT_THAT(Popup(), HasSubstr("Sign out"));
    EXPECT_THAT(Popup(), Not(HasSubstr("Sign in to"))) << "Signed in, the popup asks for no sign-in.";
    const Platform::GoogleIdentity& ada = Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[0];
    const std::string signedInAs = "Signed in with Google as\\n" + ada.Name + " (" + ada.Email + ")";
    EXPECT_THAT(Popup(), HasSubstr(signedInAs)) << "Signed in, the popup says with which account.";
    EXPECT_THAT(Popup(), Not(HasSubstr("With a Google Play account"))) << "and no longer why to sign in.";
    EXPECT_THAT(Preferences::GetString(NakamaGoogleLoginService::GOOGLE_ID_KEY), Not(HasSubstr("test-google-ada")))
        << "The identity is sealed in the save.";
    Press("LoginPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("ILoginPopupView"); });

    // The device remembers the account, so the next launch signs in again without a word.
    _driver.reset();
    Play();
    _driver->Wait(5);
    OpenLoginPopup();
    EXPECT_THAT(Popup(), HasSubstr("Sign out"));
    EXPECT_THAT(Popup(), HasSubstr(signedInAs));

    // Signed out, it offers the sign-in again.
    SignOut();
    Await("the main state",
          [&] { return ContainsText(Popup(), "Save progress") && !ContainsText(Popup(), "Sign out"); });
    EXPECT_THAT(Popup(), HasSubstr("With a Google Play account"));
    EXPECT_THAT(Popup(), Not(HasSubstr("Signed in with")));
}

// A player who leaves the popup, after a sign-in's outcome or after the sign-out's question, taps the gear at once:
// it answers as soon as the popup's close and the screen's fade have cleared.
TEST_F(GoogleSignIn, TheGearAnswersAsSoonAsTheSaveProgressPopupHasClosed) {
    Play();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Pick);
    const auto closeAndTapTheGear = [&](const char* after) {
        SCOPED_TRACE(after);
        Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
        Vec2 gear;
        for (const VisibleNode& node : VisibleNodes())
            if (node.Path.ends_with("Bar/Settings"))
                gear = node.Bounds.Center();
        Await("the close button", [] { return CanPress("LoginPopup/Panel/Close"); });
        _driver->Wait(0.5);
        _driver->Tap("LoginPopup/Panel/Close");
        // A tap every fourth frame, as a player who taps and taps again.
        int frames = 0;
        for (; frames < 180 && !IsShown("IMenuPopupView"); frames += 4) {
            _driver->TapAt(gear);
            _driver->RunFrames(3);
        }
        const double waited = frames / 60.0;
        EXPECT_LT(waited, 0.5) << "the gear took no tap for " << waited << " s";
        Await("the menu", [] { return IsShown("IMenuPopupView"); });
        _driver->Wait(1);
        Press("MenuPopup/Drawer/Close");
        Await("the menu to close", [] { return !IsShown("IMenuPopupView") && !IsShown("IScreenFadePopup"); });
        _driver->Wait(1);
    };

    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    Press("LoginPopup/Panel/Big");
    closeAndTapTheGear("after the sign-in's outcome");

    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
    Press("LoginPopup/Panel/YesNo/No");
    closeAndTapTheGear("after the sign-out's question");
}

// The network goes while the player confirms the sign-out: the popup that says so is the one to answer.
TEST_F(GoogleSignIn, ASignOutConfirmedOfflineAsksForTheNetworkOverEverythingElse) {
    Play();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
    Press("LoginPopup/Panel/Methods/Google");
    Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
    Resolve<Platform::PlatformSettings>()->Reachability = Platform::NetworkReachability::NotReachable;
    Press("LoginPopup/Panel/YesNo/Yes");
    AwaitView("INoConnectionPopupView");
    EXPECT_FALSE(IsShown("ILoaderOverlayView"));
    // The menu's own check asks once more before the flow ends.
    for (int asked = 0; asked < 2 && IsShown("INoConnectionPopupView"); ++asked)
        Press("NoConnectionPopup/Close");
    Await("the popups to close", [] { return !IsShown("INoConnectionPopupView") && !IsShown("ILoaderOverlayView"); });
    EXPECT_TRUE(Resolve<NakamaGoogleLoginService>()->IsLoggedIn()) << "nothing was signed out";
}

TEST_F(GoogleSignIn, ACancelledDialogSaysSoAndLeadsBack) {
    Play();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Ask);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    AwaitView("IGoogleAccountChooserView");
    _driver->Wait(1);
    Press("GoogleAccountChooser/Panel/Close");
    Await("the outcome", [&] { return ContainsText(Popup(), "Not signed in"); });
    Press("LoginPopup/Panel/Big");
    Answer(Platform::SignInAnswer::Cancel);
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Not signed in"); });
    EXPECT_THAT(Popup(), HasSubstr("Try again"));
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
    EXPECT_THAT(Popup(), HasSubstr("Sign in"));
}

TEST_F(GoogleSignIn, TheSameIdentityOnAnotherDeviceBringsTheFirstDevicesProgress) {
    Play();
    WinLevel(7);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    Press("LoginPopup/Panel/Big");
    Press("LoginPopup/Panel/Close");
    _driver->Wait(3);
    const int level = Level();
    _driver.reset();

    Files::TemporaryFolder other;
    Start(
        {.Data = other.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitUnlocked();
    WinLevel(5);
    EXPECT_NE(Level(), level);
    SignInWith(0);
    EXPECT_THAT(Popup(), HasSubstr("This Google account already has a town of its own: the game goes on from there."));
    Press("LoginPopup/Panel/Big");
    Await("the game to start over on the first device's progress", [&] { return Level() == level; }, 90);

    // The sign-in on a second device is reported once, naming the first device only by its hash.
    const std::string firstDevice = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
    const std::string sent = Preferences::GetString(NakamaAnalyticsService::LOGIN_ON_NEW_DEVICE_SENT_DATA);
    EXPECT_THAT(sent, HasSubstr("\"OldPlatform\":\"android\""));
    EXPECT_THAT(sent, Not(HasSubstr(firstDevice)));
    EXPECT_THAT(Preferences::GetString(NakamaAnalyticsService::SOCIAL_LOGIN_SENT_DATA), HasSubstr("test-google-ada"));
}

// A device whose Google sign-in took it to the identity's account keeps that account after the server was started
// again: the kept session is refused at the next start, and Google's silent sign-in brings the account back.
TEST_F(GoogleSignIn, ADeviceOnTheIdentitysAccountIsStillSignedInWithGoogleAfterTheServerRestarts) {
    Play();
    WinLevel(7);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    Press("LoginPopup/Panel/Big");
    Press("LoginPopup/Panel/Close");
    _driver->Wait(3);
    const int level = Level();
    _driver.reset();

    Files::TemporaryFolder other;
    const auto open = [&] {
        Start({.Data = other.Path(),
               .Overlay = OverlayFolder(),
               .Server = _server->Address(),
               .ServerKey = _server->Key()});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    };
    open();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
    Press("LoginPopup/Panel/Big");
    Await("the game to start over on the first device's progress", [&] { return Level() == level; }, 90);
    _driver->Wait(3);
    const std::string ada = ConnectionModel::UserId();
    ASSERT_FALSE(ada.empty());
    _driver.reset();

    _server->Stop(true);
    _server->Start();
    open();
    Await(
        "the silent Google sign-in",
        [&] {
            return ConnectionModel::UserId() == ada &&
                   Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google);
        },
        60);
    EXPECT_EQ(Level(), level);
    OpenLoginPopup();
    Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
}

// The device's first sign-in happened, but its upload never landed (the game was closed, or the server lost, right
// after it): the identity linked now must find the progress on the account all the same. A second device, not as far
// along, that switches to the identity plays on that progress, and has its own back when it signs out.
TEST_F(GoogleSignIn, TheIdentitysAccountHoldsTheProgressOfTheDeviceThatLeftItAndTheNextDeviceGetsItsOwnBack) {
    Play();
    WinLevel(3);
    const auto signIn = [] { return Resolve<IServerGlobalLoginService>(); };
    ASSERT_EQ(AwaitTask(signIn()->ForceLoginService(LoginServiceName::DeviceId, true)), LoginServiceResponse::Success);
    ASSERT_TRUE(ServerCopy().IsNull()) << "the account holds no copy yet";
    const std::string first = ConnectionModel::UserId();
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    Press("LoginPopup/Panel/Big");
    SignOut();
    Press("LoginPopup/Panel/Close");
    EXPECT_EQ(ConnectionModel::UserId(), first) << "the device's account, which the identity stays linked to";
    EXPECT_EQ(LevelOf(AdasCopy()), 3);
    _driver.reset();

    Files::TemporaryFolder other;
    Start(
        {.Data = other.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
    AwaitTheMainScreen();
    WinLevel(2);
    ASSERT_EQ(AwaitTask(signIn()->ForceLoginService(LoginServiceName::DeviceId, true)), LoginServiceResponse::Success);
    AwaitTask(Resolve<Core::Services::IPersistenceService>()->SaveProgress(Core::Services::SaveScope::All));
    ASSERT_EQ(LevelOf(ServerCopy()), 2);
    const std::string own = ConnectionModel::UserId();
    SignInWith(0);
    Press("LoginPopup/Panel/Big");
    Await("the game to start over on the identity's progress", [&] { return Level() == 3; }, 90);
    AwaitTheMainScreen();
    EXPECT_EQ(ConnectionModel::UserId(), first);
    const std::string version = Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
    WinLevel(4);
    Await("the level's upload",
          [&] { return Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY) != version; });
    EXPECT_EQ(LevelOf(AdasCopy()), 4);

    OpenLoginPopup();
    SignOut();
    Await("the game to start over on the device's own progress", [&] { return Level() == 2; }, 90);
    EXPECT_EQ(ConnectionModel::UserId(), own);
    EXPECT_EQ(LevelOf(ServerCopy()), 2) << "the device's own account kept its progress";
    EXPECT_EQ(LevelOf(AdasCopy()), 4) << "and the identity's its own";
}

// Device A's account carries Ada's identity, which A signed out of. Signed in as Ben, whom the server does not know
// yet, A leaves for Ben's new account, which takes A's progress whole: nothing starts over, and Ada's account keeps
// its copy.
TEST_F(GoogleSignIn, ASecondIdentityWithoutAnAccountTakesTheDevicesProgressToItsNewAccount) {
    Play();
    WinLevel(7);
    SignInWith(0);
    EXPECT_THAT(Popup(), HasSubstr("Your progress is saved with your Google account."));
    Press("LoginPopup/Panel/Big");
    Press("LoginPopup/Panel/Close");
    WinLevel(8);
    OpenLoginPopup();
    SignOut();
    Press("LoginPopup/Panel/Close");
    WinLevel(9);
    Await("the level's upload", [&] { return LevelOf(ServerCopy()) == 9; });
    const std::string first = ConnectionModel::UserId();
    ASSERT_EQ(AccountOf(0, false)->UserId(), first) << "Ada's identity stays on the device's account";
    const int coins = Coins();

    SignInWith(1);
    EXPECT_THAT(Popup(), HasSubstr("Your town moves to this Google account and is saved with it from now on."));
    Press("LoginPopup/Panel/Big");
    const std::string ben = AccountOf(1, false)->UserId();
    EXPECT_NE(ben, first);
    Await("the game on Ben's account", [&] { return ConnectionModel::UserId() == ben; }, 90);
    AwaitTheMainScreen();
    EXPECT_EQ(Level(), 9) << "the device's progress stays";
    EXPECT_EQ(Coins(), coins);
    Await("the device's progress on Ben's account", [&] { return LevelOf(CopyOf(1)) == 9; });
    EXPECT_EQ(CopyOf(1).At("Coins").AsInt(), coins);
    EXPECT_EQ(LevelOf(AdasCopy()), 9) << "Ada's account keeps its copy";

    WinLevel(10);
    Await("the next level on Ben's account", [&] { return LevelOf(CopyOf(1)) == 10; });
    EXPECT_EQ(LevelOf(AdasCopy()), 9);
    EXPECT_EQ(ConnectionModel::UserId(), ben);
}

// An identity whose account holds less than the device, from an older phone, takes the device's progress: it never
// starts the player over on less. The device's own account keeps its copy.
TEST_F(GoogleSignIn, AnIdentityWhoseAccountHoldsLessTakesTheDevicesProgress) {
    Play();
    WinLevel(7);
    Await("the level's upload", [&] { return LevelOf(ServerCopy()) == 7; });
    const int coins = Coins();
    const auto older = AccountOf(2, true);
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        older,
        {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 3, "Coins": 5})"}}));

    SignInWith(2);
    EXPECT_THAT(Popup(), HasSubstr("Your town moves to this Google account"));
    Press("LoginPopup/Panel/Big");
    Await("the game on the identity's account", [&] { return ConnectionModel::UserId() == older->UserId(); }, 90);
    AwaitTheMainScreen();
    Await("the device's progress on the identity's account", [&] { return LevelOf(CopyOf(2)) == 7; });
    EXPECT_EQ(Level(), 7);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(CopyOf(2).At("Coins").AsInt(), coins);
    EXPECT_EQ(LevelOf(DevicesOwnCopy(_save.Path())), 7);
}

// Device A, on its own account, wins a level while the server is down, and signs in with an identity of another
// account as soon as the server is back. Before the game goes on there, A's own account gets what it had not received:
// signing out brings the level back with its coins, at once and at the next start.
class LevelWonWithTheServerDown : public GoogleSignIn {
protected:
    /// A plays through it; the way to the server goes down rather than the server, and the server fails once to
    /// read the account right after each sign-in or sign-out is asked for.
    std::optional<FaultyProxy> _way;

    void Down() {
        if (!_way)
            return _server->Stop(true);
        _way->Refuses = true;
        _way->DropConnections();
    }
    void Back() {
        if (!_way)
            return _server->Start();
        _way->Refuses = false;
    }
    void FailToReadTheAccountOnce() {
        if (_way)
            _way->RefuseNext("GET /v2/account ");
    }
    void ExpectTheReadFailed() {
        if (_way)
            EXPECT_EQ(_way->RefusalsLeft(), 0) << "the server failed to read the account";
    }

    /// From the main screen of A's first start.
    void SignInAfterALevelWonWithTheServerDown(int identity, const char* said, int identitysLevel) {
        WinLevel(7);
        Await("A's level on its own account", [&] { return LevelOf(ServerCopy()) == 7; });
        Down();
        WinLevel(8);
        const int coins = Coins();
        Back();

        FailToReadTheAccountOnce();
        SignInWith(identity);
        ExpectTheReadFailed();
        EXPECT_THAT(Popup(), HasSubstr(said));
        const Json own = DevicesOwnCopy(_save.Path());
        EXPECT_EQ(LevelOf(own), 8) << "the level won with the server down is on the account left";
        EXPECT_EQ(own.IsObject() ? own.At("Coins").AsInt() : -1, coins);
        Press("LoginPopup/Panel/Big");
        const std::string other = AccountOf(identity, false)->UserId();
        Await("the game on the identity's account", [&] { return ConnectionModel::UserId() == other; }, 90);
        Await("the identity's town", [&] { return Level() == identitysLevel; }, 90);
        AwaitTheMainScreen();
        // What is won there with the server down reaches the identity's account before the sign-out leaves it.
        Down();
        WinLevel(identitysLevel + 1);
        Back();

        OpenLoginPopup();
        FailToReadTheAccountOnce();
        SignOut();
        ExpectTheReadFailed();
        EXPECT_EQ(LevelOf(CopyOf(identity)), identitysLevel + 1) << "the level won with the server down is on the "
                                                                    "identity's account";
        Await("the game to start over on A's own progress", [&] { return Level() == 8; }, 90);
        AwaitTheMainScreen();
        EXPECT_EQ(Coins(), coins);
        _driver.reset();
        Play(_way ? _way->Address() : "");
        EXPECT_EQ(Level(), 8);
        EXPECT_EQ(Coins(), coins);
    }

    /// Device B takes its town, at level 12, to Ada's account; then A starts.
    void ATownOnAdasAccount() {
        KeepOffersAway();
        Files::TemporaryFolder b;
        StartOn(b.Path());
        WinLevel(12);
        SignInWith(0);
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        Await("B's town on Ada's account", [&] { return LevelOf(AdasCopy()) == 12; });
        _driver.reset();
        Play(_way ? _way->Address() : "");
    }
};

TEST_F(LevelWonWithTheServerDown, ReachesTheAccountLeftForAFullerTown) {
    ATownOnAdasAccount();
    SignInAfterALevelWonWithTheServerDown(0, "This Google account already has a town of its own", 12);
}

// The server fails to read the account once, as the switch is asked for and again as the sign-out is: it is asked
// again, and each account still gets the level won while the way to it was down.
TEST_F(LevelWonWithTheServerDown, ReachesTheAccountLeftThoughTheServerFailsOnceToReadIt) {
    _way.emplace(_server->Port());
    ATownOnAdasAccount();
    SignInAfterALevelWonWithTheServerDown(0, "This Google account already has a town of its own", 12);
}

// A server that keeps failing to read the account holds the switch back, and says so: A stays on its own account,
// with the level, until the server reads it again, and then the level goes with the switch.
TEST_F(LevelWonWithTheServerDown, WaitsWhileTheServerCannotReadTheAccountLeft) {
    _way.emplace(_server->Port());
    ATownOnAdasAccount();
    WinLevel(7);
    Await("A's level on its own account", [&] { return LevelOf(ServerCopy()) == 7; });
    const std::string own = ConnectionModel::UserId();
    Down();
    WinLevel(8);
    Back();

    _way->RefuseNext("GET /v2/account ", 1000);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Something went wrong"); }, 60);
    EXPECT_EQ(ConnectionModel::UserId(), own);
    EXPECT_FALSE(Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google));
    EXPECT_EQ(Level(), 8);

    _way->RefuseNext("GET /v2/account ", 0);
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
    EXPECT_THAT(Popup(), HasSubstr("already has a town of its own"));
    EXPECT_EQ(LevelOf(DevicesOwnCopy(_save.Path())), 8) << "the level won with the way down is on the account left";
    Press("LoginPopup/Panel/Big");
    const std::string ada = AccountOf(0, false)->UserId();
    Await("the game on Ada's account", [&] { return ConnectionModel::UserId() == ada; }, 90);
    Await("Ada's town", [&] { return Level() == 12; }, 90);
    AwaitTheMainScreen();
}

// The identity's account holds less, from an older phone: A's town moves there.
TEST_F(LevelWonWithTheServerDown, ReachesTheAccountLeftWhenTheTownMoves) {
    Play();
    const auto older = AccountOf(2, true);
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        older,
        {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 3, "Coins": 5})"}}));
    SignInAfterALevelWonWithTheServerDown(2, "Your town moves to this Google account", 8);
}

// The identity's account holds a fuller copy that cannot be taken whole: the switch leaves the device's save as it is
// rather than wiping it for a copy that never comes, and the popup says that the start compares the two rather than
// that the progress is saved.
TEST_F(GoogleSignIn, ASwitchToAFullerCopyThatCannotBeTakenKeepsTheDevicesSave) {
    Play();
    WinLevel(7);
    Await("the level's upload", [&] { return LevelOf(ServerCopy()) == 7; });
    const int coins = Coins();
    const auto other = AccountOf(2, true);
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 20})"}}));
    _server->SetStoredValue(other->UserId(), "MainProgress", "PlayerProgress",
                            R"({"MahjongLevel": 20, "Settings": 5})");

    SignInWith(2);
    EXPECT_THAT(Popup(), HasSubstr("whichever is further along"));
    Press("LoginPopup/Panel/Big");
    Await("the game on the identity's account", [&] { return ConnectionModel::UserId() == other->UserId(); }, 90);
    AwaitTheMainScreen();
    _driver->Wait(3);
    EXPECT_EQ(Level(), 7);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(LevelOf(DevicesOwnCopy(_save.Path())), 7);
}

// Device B switched to the identity's account, which device A made; then Google's silent sign-in lapses on B and the
// server restarts, so that B's kept session is refused at the next start. B plays on its save without a session: its
// own account keeps B's own progress, the identity's keeps what was uploaded to it, and signing in with the identity
// again brings the levels played meanwhile to the identity's account.
TEST_F(GoogleSignIn, AStartWhoseGoogleSignInLapsedKeepsBothAccountsAndSigningInAgainBringsTheLevelsPlayed) {
    KeepOffersAway();
    const auto signInWithAda = [&] {
        Answer(Platform::SignInAnswer::Pick);
        OpenLoginPopup();
        Press("LoginPopup/Panel/Methods/Google");
        Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
        Press("LoginPopup/Panel/Big");
    };
    Play();
    WinLevel(12);
    signInWithAda();
    Press("LoginPopup/Panel/Close");
    _driver->Wait(3);
    ASSERT_EQ(LevelOf(AdasCopy()), 12);
    _driver.reset();

    Files::TemporaryFolder b;
    const auto startB = [&] {
        Start(
            {.Data = b.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    };
    const auto ownCopy = [&] {
        const auto own = AwaitTask(ConnectionModel::Client->AuthenticateDevice(
            Files::ReadText(b.Path() / AccountFiles::DEVICE_ID_FILE), {}, false));
        const auto objects = AwaitTask(
            ConnectionModel::Client->ReadStorageObjects(own, {{"MainProgress", "PlayerProgress", own->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    };
    startB();
    WinLevel(8);
    Await("B's first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    signInWithAda();
    Await("the game to start over on the identity's progress", [&] { return Level() == 12; }, 90);
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitUnlocked();
    const std::string ada = ConnectionModel::UserId();
    EXPECT_EQ(LevelOf(ownCopy()), 8) << "B's own save went to its own account first";
    WinLevel(13);
    WinLevel(14);
    Await("the uploads to the identity's account", [&] { return LevelOf(AdasCopy()) == 14; });
    EXPECT_EQ(LevelOf(ownCopy()), 8);
    _driver.reset();

    std::filesystem::remove(b.Path() / "google_account");
    _server->Stop(true);
    _server->Start();
    startB();
    _driver->Wait(3);
    EXPECT_EQ(Level(), 14) << "the start keeps the save";
    EXPECT_EQ(LevelOf(ownCopy()), 8) << "the identity's progress is not laid over B's own";
    EXPECT_EQ(LevelOf(AdasCopy()), 14);
    WinLevel(15);
    WinLevel(16);
    _driver->Wait(3);
    EXPECT_EQ(Level(), 16);
    EXPECT_EQ(LevelOf(ownCopy()), 8) << "the levels are not played on B's own account";
    EXPECT_EQ(LevelOf(AdasCopy()), 14);
    EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Sign in required"))) << "only the lapsed sign-in";

    // The player comes back later, which leaves nothing of what waited in memory, and signs in: the copy holds the
    // levels played meanwhile within seconds, before the outcome is even closed.
    _driver.reset();
    startB();
    EXPECT_EQ(LevelOf(AdasCopy()), 14);
    SignInWith(0);
    Await("the levels played meanwhile on the identity's account", [&] { return LevelOf(AdasCopy()) == 16; }, 5);
    Press("LoginPopup/Panel/Big");
    EXPECT_EQ(ConnectionModel::UserId(), ada);
    EXPECT_EQ(Level(), 16);
    EXPECT_EQ(LevelOf(ownCopy()), 8);
}

// A has taken B's town (level 26) on Ada's account, which its own device's account is not. Its Google sign-in lapses
// and the server restarts while the way to it is down, so the start keeps the session it holds without being able to
// try it; A wins level 27 there and quits, and starts again. The way comes back as A signs in as Ada from the popup,
// whose sign-in finds that the server no longer takes that session. The level played meanwhile reaches Ada's copy
// as the popup says, though the change log no longer holds it.
TEST_F(GoogleSignIn, ASignInAfterAKeptSessionTheServerNoLongerTakesBringsTheLevelsPlayedMeanwhile) {
    KeepOffersAway();
    Files::TemporaryFolder b;
    OnTheTownOfB(b.Path());
    _driver.reset();

    FaultyProxy way(_server->Port());
    way.Refuses = true;
    std::filesystem::remove(_save.Path() / "google_account");
    _server->Stop(true);
    _server->Start();
    Play(way.Address());
    WinLevel(27);
    _driver.reset();
    // The game tries the way again on its own after 5 s, then 10, 20 and 40: after the third try, the popup's sign-in
    // is the first to meet the server.
    std::atomic<int> triesAgain = 0;
    const Diagnostics::Listener heard{[&](auto, std::string_view line) {
        if (ContainsText(line, "[ServerLoginRule] Trying to authenticate again"))
            ++triesAgain;
    }};
    Play(way.Address());
    Await("the game's own tries of the way", [&] { return triesAgain >= 3; }, 60);
    ASSERT_NE(ConnectionModel::Session, nullptr) << "the kept session, not tried yet";

    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    way.Refuses = false;
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
    const std::string said = Popup();
    Await("the level played meanwhile on Ada's account", [&] { return LevelOf(AdasCopy()) == 27; }, 5);
    EXPECT_THAT(said, HasSubstr("Your progress is saved with your Google account."));
    Press("LoginPopup/Panel/Big");
    EXPECT_EQ(ConnectionModel::UserId(), AccountOf(0, false)->UserId());
    EXPECT_EQ(Level(), 27);
    EXPECT_EQ(LevelOf(DevicesOwnCopy(_save.Path())), 23) << "A's own account keeps A's own progress";
}

// Device A at level 12 signs in as Ada; device B at level 9 signs in as Ada too and takes her town. B's Google sign-in
// lapses and the server restarts, so that B's kept session is refused at its next start. There B signs in as Ben,
// whom the server does not know yet: the popup says where the town goes, and it is true at once, since no upload to
// Ben's new account is laid over the version of Ada's copy. The level B wins next reaches Ben's copy within seconds,
// and Ada's copy and B's own account keep what they held.
TEST_F(GoogleSignIn, ASignInToAnotherAccountAfterALapseSavesTheProgressThereAsThePopupSays) {
    KeepOffersAway();
    Play();
    WinLevel(12);
    SignInWith(0);
    Press("LoginPopup/Panel/Big");
    Press("LoginPopup/Panel/Close");
    _driver->Wait(3);
    ASSERT_EQ(LevelOf(AdasCopy()), 12);
    _driver.reset();

    Files::TemporaryFolder b;
    const auto startB = [&] {
        Start(
            {.Data = b.Path(), .Overlay = OverlayFolder(), .Server = _server->Address(), .ServerKey = _server->Key()});
        AwaitTheMainScreen();
    };
    startB();
    WinLevel(9);
    Await("B's first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    SignInWith(0);
    EXPECT_THAT(Popup(), HasSubstr("already has a town of its own"));
    Press("LoginPopup/Panel/Big");
    Await("the game to start over on Ada's town", [&] { return Level() == 12; }, 90);
    AwaitTheMainScreen();
    _driver->Wait(3);
    _driver.reset();

    std::filesystem::remove(b.Path() / "google_account");
    _server->Stop(true);
    _server->Start();
    startB();
    EXPECT_EQ(Level(), 12);
    SignInWith(1);
    const std::string said = Popup();
    EXPECT_TRUE(ContainsText(said, "Your progress is saved with your Google account.") ||
                ContainsText(said, "Your town moves to this Google account"))
        << said;
    Press("LoginPopup/Panel/Big");
    const std::string ben = AccountOf(1, false)->UserId();
    Await("the game on Ben's account", [&] { return ConnectionModel::UserId() == ben; }, 90);
    AwaitTheMainScreen();
    Await("B's progress on Ben's account, as the popup says", [&] { return LevelOf(CopyOf(1)) == 12; });
    EXPECT_EQ(Level(), 12);
    WinLevel(13);
    Await("the level on Ben's account", [&] { return LevelOf(CopyOf(1)) == 13; }, 15);
    EXPECT_EQ(LevelOf(AdasCopy()), 12) << "Ada's copy is as A and B left it";
    EXPECT_EQ(LevelOf(DevicesOwnCopy(b.Path())), 9) << "B's own account keeps B's own progress";
    EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Sign in required"))) << "only the lapsed sign-in";
}

// B plays to level 26 and takes its town to Ada's account; A, at 23, signs in as Ada and takes that town, and B wins
// two levels more. A's Google sign-in lapses and the server restarts; A buys 1,000 coins and signs in as Ada again
// from the popup. The whole save that goes up is refused for its version, Ada's copy being the fuller one: the popup
// says that the game goes on from the account's town, not that the progress is saved, and the game goes on from that
// copy at once, with the purchase owed and granted into it. Ada's copy holds the purchase and its coins, and B gets
// them.
TEST_F(GoogleSignIn, APurchaseMadeWhileTheSignInHadLapsedReachesTheAccountsFullerCopyWhenThePlayerSignsInAgain) {
    KeepOffersAway();
    Files::TemporaryFolder b;
    OnTheTownOfB(b.Path());
    StartOn(b.Path());
    WinLevel(27);
    WinLevel(28);
    Await("B's levels in Ada's copy", [&] { return LevelOf(AdasCopy()) == 28; });
    const int adas = AdasCopy().At("Coins").AsInt();
    Lapse();
    Buy();
    const auto lists = &ListsThePurchase;

    SignInWith(0);
    const std::string said = Popup();
    if (ContainsText(said, "Your progress is saved"))
        EXPECT_TRUE(lists(AdasCopy())) << "the popup says the progress is saved, and Ada's copy lacks the purchase";
    EXPECT_THAT(said, HasSubstr("already has a town of its own"));
    AwaitThePurchaseOwedInTheCopy("Ada's copy", [&] { return AdasCopy(); }, 28, adas + 1000, b.Path());
}

// A, on its own account, buys 1,000 coins, and signs in with an identity whose account holds less: the town moves
// there, with its coins. The purchase stays listed by the copy of the account it was bought on and by no other, as a
// second device reads the two copies, so also when the game is stopped as the popup says that the town moves; and
// signing out brings A's own town back without granting it again.
TEST_F(GoogleSignIn, APurchaseOfATownThatMovesStaysListedByOneAccountsCopy) {
    KeepOffersAway();
    for (const int identity : {1, 2}) {
        const bool stopped = identity == 2;
        const std::string row = stopped ? "stopped at the popup" : "through the start over";
        const Files::TemporaryFolder a;
        StartOn(a.Path());
        WinLevel(7);
        Buy();
        Await("the purchase in A's own copy", [&] { return ListsThePurchase(ServerCopy()); });
        const int coins = Coins();
        const std::string own = ConnectionModel::UserId();
        const auto older = AccountOf(identity, true);
        AwaitTask(ConnectionModel::Client->WriteStorageObjects(
            older,
            {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 3, "Coins": 5})"}}));

        SignInWith(identity);
        EXPECT_THAT(Popup(), HasSubstr("Your town moves to this Google account")) << row;
        if (stopped) {
            StartOn(a.Path());
        } else {
            Press("LoginPopup/Panel/Big");
            Await(
                "the game on the identity's account", [&] { return ConnectionModel::UserId() == older->UserId(); }, 90);
            AwaitTheMainScreen();
        }
        EXPECT_EQ(ConnectionModel::UserId(), older->UserId()) << row;
        Await("the town on the identity's account", [&] { return LevelOf(CopyOf(identity)) == 7; });
        const Json town = CopyOf(identity);
        const Json left = DevicesOwnCopy(a.Path());
        EXPECT_TRUE(ListsThePurchase(left)) << row << ": the purchase stays with the account it was bought on";
        EXPECT_FALSE(ListsThePurchase(town)) << row << ": one purchase, listed by two accounts' copies";
        EXPECT_EQ(Coins(), coins) << row;
        EXPECT_EQ(town.At("Coins").AsInt(), coins) << row << ": the town moves with its coins";
        EXPECT_EQ(left.At("Coins").AsInt(), coins) << row;

        OpenLoginPopup();
        SignOut();
        Await("A's own account", [&] { return ConnectionModel::UserId() == own; }, 90);
        AwaitTheMainScreen();
        _driver->Wait(3);
        EXPECT_FALSE(IsShown("IPurchaseResultPopupView")) << row << ": the purchase is granted again";
        EXPECT_TRUE(Resolve<Features::Shop::IShopService>()->PurchaseProductIds().empty()) << row;
        EXPECT_EQ(Coins(), coins) << row;
        EXPECT_TRUE(ListsThePurchase(DevicesOwnCopy(a.Path()))) << row;
        EXPECT_FALSE(ListsThePurchase(CopyOf(identity))) << row;
        _driver.reset();
    }
}

// A on Ada's town, taken from B, loses its Google sign-in (the server restarts) and buys 1,000 coins with no session:
// no copy lists the purchase. A then signs in with Ben, whose town is fuller: the game starts over on Ben's town, wiped
// first, and the purchase goes with A there, granted into Ben's town and listed by its copy.
TEST_F(GoogleSignIn, APurchaseThatNoCopyListsGoesWithTheDeviceToAFullerTown) {
    KeepOffersAway();
    Files::TemporaryFolder b;
    OnTheTownOfB(b.Path());
    // Ben's town, further on than B's.
    Json town = AdasCopy();
    town.Set("MahjongLevel", Json(30));
    town.Set("Coins", Json(500));
    const auto ben = AccountOf(1, true);
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        ben, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = town.Dump()}}));
    Lapse();
    Buy();
    ASSERT_FALSE(ListsThePurchase(AdasCopy()));

    SignInWith(1);
    EXPECT_THAT(Popup(), HasSubstr("already has a town of its own"));
    Press("LoginPopup/Panel/Big");
    Await("the game on Ben's town", [&] { return ConnectionModel::UserId() == ben->UserId() && Level() == 30; }, 90);
    Await("the purchase owed", [] { return IsShown("IPurchaseResultPopupView"); }, 90);
    _driver->Wait(0.6);
    TapAndWait("PurchaseResultPopup/Ok");
    EXPECT_EQ(Coins(), 1500);
    Await("the purchase and its coins in Ben's copy", [&] {
        const Json town = CopyOf(1);
        return ListsThePurchase(town) && town.At("Coins").AsInt() == 1500;
    });
    EXPECT_FALSE(ListsThePurchase(AdasCopy()));
    EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Sign in required"))) << "only the lapsed sign-in";
}

// A on Ada's town, taken from B, buys 1,000 coins, which Ada's copy lists, and then loses its Google sign-in (the
// server restarts). Signed in with Ben, whose account holds less, the town moves there with no session to leave: the
// purchase stays listed by Ada's copy alone, as A's save last knew it, and the town goes on with its coins.
TEST_F(GoogleSignIn, APurchaseThatTheLapsedAccountListsStaysWithItWhenTheTownMoves) {
    KeepOffersAway();
    Files::TemporaryFolder b;
    OnTheTownOfB(b.Path());
    Buy();
    Await("the purchase in Ada's copy", [&] { return ListsThePurchase(AdasCopy()); });
    const int coins = Coins();
    const auto ben = AccountOf(1, true);
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        ben, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 3, "Coins": 5})"}}));
    Lapse();

    SignInWith(1);
    EXPECT_THAT(Popup(), HasSubstr("Your town moves to this Google account"));
    Press("LoginPopup/Panel/Big");
    Await("the game on Ben's account", [&] { return ConnectionModel::UserId() == ben->UserId(); }, 90);
    AwaitTheMainScreen();
    Await("the town on Ben's account", [&] { return LevelOf(CopyOf(1)) == 26; });
    EXPECT_TRUE(ListsThePurchase(AdasCopy()));
    EXPECT_FALSE(ListsThePurchase(CopyOf(1))) << "one purchase, listed by two accounts' copies";
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(CopyOf(1).At("Coins").AsInt(), coins);
    EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Sign in required"))) << "only the lapsed sign-in";
}

// B takes its town to Ada's account and buys 1,000 coins there, which Ada's copy and B's save list. A, further on,
// signs in as Ada: its town goes over Ada's copy, owing A the purchase, and the upload lists it there with its coins,
// as if granted, so that Ada's copy never lacks it; A is granted it only once the server has stopped. A's sign-in
// lapses as the server starts again, and A takes its town on to Ben's account: the purchase, which Ada's copy lists,
// stays with Ada. B, started again, takes the fuller copy on Ada's account, which lists it: nothing is owed again.
TEST_F(GoogleSignIn, APurchaseOwedByATownThatLeavesAfterALapseStaysListedByTheAccountItCameFrom) {
    KeepOffersAway();
    Files::TemporaryFolder b;
    StartOn(b.Path());
    WinLevel(7);
    SignInWith(0);
    Press("LoginPopup/Panel/Big");
    Press("LoginPopup/Panel/Close");
    Buy();
    Await("the purchase in Ada's copy", [&] { return ListsThePurchase(AdasCopy()); });
    _driver.reset();

    Play();
    WinLevel(9);
    SignInWith(0);
    EXPECT_THAT(Popup(), HasSubstr("Your town moves to this Google account"));
    Press("LoginPopup/Panel/Big");
    Await("the purchase owed to A's town", [] { return IsShown("IPurchaseResultPopupView"); }, 90);
    {
        const Json town = AdasCopy();
        EXPECT_EQ(LevelOf(town), 9);
        EXPECT_TRUE(ListsThePurchase(town)) << "A's town went over Ada's copy without the purchase it owes";
    }
    _server->Stop(true);
    _driver->Wait(0.6);
    TapAndWait("PurchaseResultPopup/Ok");
    _driver.reset();
    std::filesystem::remove(_save.Path() / "google_account");
    _server->Start();
    Play();
    ASSERT_EQ(ConnectionModel::Session, nullptr);
    const auto ben = AccountOf(1, true);
    AwaitTask(ConnectionModel::Client->WriteStorageObjects(
        ben, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 3, "Coins": 5})"}}));
    SignInWith(1);
    EXPECT_THAT(Popup(), HasSubstr("Your town moves to this Google account"));
    Press("LoginPopup/Panel/Big");
    Await("the game on Ben's account", [&] { return ConnectionModel::UserId() == ben->UserId(); }, 90);
    AwaitTheMainScreen();
    Await("A's town on Ben's account", [&] { return LevelOf(CopyOf(1)) == 9; });
    EXPECT_FALSE(ListsThePurchase(CopyOf(1))) << "the purchase went with A's town";
    EXPECT_TRUE(Resolve<Features::Shop::IShopService>()->PurchaseProductIds().empty());

    StartOn(b.Path());
    EXPECT_EQ(Level(), 9) << "B goes on from A's town on Ada's account";
    _driver->Wait(5);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView")) << "the purchase is granted again";
    EXPECT_TRUE(Resolve<Features::Shop::IShopService>()->PurchaseProductIds().empty());
    const Json adas = AdasCopy();
    EXPECT_EQ(Coins(), adas.At("Coins").AsInt());
    EXPECT_TRUE(ListsThePurchase(adas));
    EXPECT_FALSE(ListsThePurchase(CopyOf(1))) << "one purchase, listed by two accounts' copies";
}

// A sign-in that finds no server says so, leaves no method signed in, and works once the server is back, though the
// identity belongs to an account of its own.
TEST_F(GoogleSignIn, ASignInWithTheServerDownIsNoConflictAndWorksOnceTheServerIsBack) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    const std::string device = ConnectionModel::UserId();
    const auto owner = AwaitTask(ConnectionModel::Client->AuthenticateGoogle(
        Platform::DesktopGoogleSignIn::TokenOf(Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[0]),
        {}, true));
    ASSERT_NE(owner->UserId(), device);
    _driver->TakeErrors();

    _server->Stop();
    Answer(Platform::SignInAnswer::Pick);
    const auto login = Resolve<IServerGlobalLoginService>();
    EXPECT_EQ(AwaitTask(login->ForceLoginService(LoginServiceName::Google, true)), LoginServiceResponse::NetworkError);
    EXPECT_EQ(AwaitTask(login->ForceLoginService(LoginServiceName::DeviceId, true)),
              LoginServiceResponse::NetworkError);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Something went wrong"); });
    EXPECT_THAT(Popup(), HasSubstr("could not reach"));
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "a server out of reach is a warning";
    EXPECT_FALSE(Resolve<NakamaGoogleLoginService>()->IsLoggedIn()) << "nothing is left signed in";
    EXPECT_FALSE(login->IsServiceLoggedIn(LoginServiceName::Google));
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
    EXPECT_THAT(Popup(), HasSubstr("Sign in"));
    Press("LoginPopup/Panel/Close");
    Await("the popup to close", [] { return !IsShown("ILoginPopupView"); });

    // The next start, with the server back, goes on quietly with the device's account.
    _server->Start();
    _driver.reset();
    Play();
    _driver->Wait(5);
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    EXPECT_EQ(ConnectionModel::UserId(), device);
    EXPECT_TRUE(AwaitTask(ConnectionModel::IsLoggedIn()));

    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
    Press("LoginPopup/Panel/Big");
    Await(
        "the game to start over on the identity's own account",
        [&] { return ConnectionModel::UserId() == owner->UserId(); }, 90);
}

// The server goes down in the middle of a switch, after this account was left and before the other was reached.
TEST_F(GoogleSignIn, ASwitchThatLosesTheServerHalfwayComesBackToTheAccountItLeft) {
    Play();
    WinLevel(5);
    Await("the first upload", [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    const std::string device = ConnectionModel::UserId();
    AwaitTask(ConnectionModel::Client->AuthenticateGoogle(
        Platform::DesktopGoogleSignIn::TokenOf(Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[0]),
        {}, true));
    _driver->TakeErrors();

    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Await("the button", [] { return CanPress("LoginPopup/Panel/Methods/Google"); });
    _driver->Tap("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] {
        if (!ConnectionModel::Session && _server->IsRunning())
            _server->Stop(true);
        return ContainsText(Popup(), "Something went wrong");
    });
    EXPECT_FALSE(_server->IsRunning()) << "the switch dropped the session";
    EXPECT_FALSE(Resolve<NakamaGoogleLoginService>()->IsLoggedIn()) << "the keys of before are back";
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());

    // The next start, with the server back, signs in to the account that was left, not to the identity's.
    _server->Start();
    _driver.reset();
    Play();
    _driver->Wait(5);
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    EXPECT_EQ(ConnectionModel::UserId(), device);
}

// The popups that come while the loader turns, for a lost connection or a newer game's account, take taps.
TEST_F(GoogleSignIn, ThePopupsOfALostConnectionAndOfANewerGamesAccountCanBeAnsweredOverTheLoader) {
    Play();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });

    auto& settings = *Platform::Get<Platform::PlatformSettings>();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
    settings.Reachability = Platform::NetworkReachability::NotReachable;
    Press("LoginPopup/Panel/YesNo/Yes");
    Press("NoConnectionPopup/Panel/Close");
    Press("NoConnectionPopup/Panel/Close");
    Await("the flow to end", [] { return !IsShown("ILoginPopupView") && !IsShown("INoConnectionPopupView"); });
    EXPECT_FALSE(IsShown("ILoaderOverlayView"));
    EXPECT_TRUE(Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google));

    // Another identity's account was last saved by a newer game: the switch to it is undone, and the update offered.
    settings.Reachability = Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    const auto newer = AwaitTask(ConnectionModel::Client->AuthenticateGoogle(
        Platform::DesktopGoogleSignIn::TokenOf(settings.GoogleSignIn.Identities[1]), {}, true));
    AwaitTask(ConnectionModel::Client->UpdateAccount(newer, {.Location = "9.9.9"}));
    const std::string account = ConnectionModel::UserId();
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
    Press("LoginPopup/Panel/YesNo/Yes");
    Await("the outcome", [&] { return ContainsText(Popup(), "Signed out"); }, 60);
    Press("LoginPopup/Panel/Big");
    settings.GoogleSignIn.Pick = 1;
    Press("LoginPopup/Panel/Methods/Google");
    Press("UpdatePopup/Close");
    Await("the outcome", [&] { return ContainsText(Popup(), "Something went wrong"); }, 60);
    EXPECT_FALSE(IsShown("ILoaderOverlayView"));
    Await("the account from before", [&] { return ConnectionModel::UserId() == account; });
}

TEST_F(GoogleSignIn, WhenBothTheNewIdentitysAccountAndTheOneBeforeWereSavedByANewerGameTheUpdateBlocksTheGame) {
    Play();
    WinLevel(5);
    auto& settings = *Platform::Get<Platform::PlatformSettings>();
    const auto newer = AwaitTask(ConnectionModel::Client->AuthenticateGoogle(
        Platform::DesktopGoogleSignIn::TokenOf(settings.GoogleSignIn.Identities[1]), {}, true));
    AwaitTask(ConnectionModel::Client->UpdateAccount(newer, {.Location = "9.9.9"}));
    // The device's own account, too, was used by a newer game meanwhile.
    AwaitTask(ConnectionModel::Client->UpdateAccount(ConnectionModel::Session, {.Location = "9.9.9"}));

    Answer(Platform::SignInAnswer::Pick);
    settings.GoogleSignIn.Pick = 1;
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    // The blocking popup comes once the account from before turns out too old too, over the offer that can be
    // closed if that came first.
    AwaitView("IUpdatePopupView");
    _driver->Wait(5);
    EXPECT_ANY_THROW(_driver->Tap("UpdatePopup/Close")) << "nothing lets the player past the update";
    EXPECT_NO_THROW(_driver->Tap("UpdatePopup/Update"));
    EXPECT_FALSE(ConnectionModel::Session) << "neither account is touched";
    EXPECT_EQ(Level(), 5);
}

/// Saving the progress with an Apple ID, on an iPhone.
class AppleSignIn : public GoogleSignIn {
protected:
    void SetUp() override {
        GoogleSignIn::SetUp();
        Patch("platform/settings.json", R"("Platform": "Android")", R"("Platform": "IPhonePlayer")");
    }
    static void AnswerApple(Platform::SignInAnswer answer) {
        Platform::Get<Platform::PlatformSettings>()->AppleSignIn.Answer = answer;
        Platform::Get<Platform::PlatformSettings>()->AppleSignIn.Pick = 0;
    }
    static std::string FirstAppleId() {
        return Platform::Get<Platform::PlatformSettings>()->AppleSignIn.Identities[0].Subject;
    }
    template <class T>
    T AwaitTask(Task<T> task) {
        Await("the answer", [&] { return task.IsDone(); });
        return task.Result();
    }
    std::string LinkedAppleId() {
        const auto account = AwaitTask(ConnectionModel::Client->GetAccount(ConnectionModel::Session));
        return account.User ? account.User->AppleId : "";
    }
};

TEST_F(AppleSignIn, ConfirmingTheSheetLinksTheAppleIdAndSigningOutKeepsIt) {
    Play();
    WinLevel(5);
    AnswerApple(Platform::SignInAnswer::Ask);
    OpenLoginPopup();
    EXPECT_TRUE(CanPress("LoginPopup/Panel/Methods/Google")) << "an iPhone offers both methods";
    Press("LoginPopup/Panel/Methods/Apple");
    AwaitView("IAppleAccountChooserView");
    Press("AppleAccountChooser/Panel/Accounts/Row0");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    EXPECT_THAT(Popup(), HasSubstr("your Apple account"));
    const std::string device = ConnectionModel::UserId();
    EXPECT_EQ(LinkedAppleId(), FirstAppleId()) << "the Apple ID joins the device's account";
    EXPECT_THAT(Preferences::GetString(NakamaAppleLoginService::APPLE_IDENTITY_TOKEN_KEY), Not(HasSubstr(".")))
        << "the token is sealed in the save";
    EXPECT_EQ(Preferences::GetInt(NakamaAppleLoginService::SIGN_IN_KEY), 1);
    EXPECT_THAT(Preferences::GetString(NakamaAnalyticsService::SOCIAL_LOGIN_SENT_DATA), HasSubstr(FirstAppleId()))
        << "the sign-in is reported once, with the Apple ID";

    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
    EXPECT_THAT(Popup(), HasSubstr("Sign out"));
    Press("LoginPopup/Panel/Methods/Apple");
    Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
    Press("LoginPopup/Panel/YesNo/Yes");
    Await("the outcome", [&] { return ContainsText(Popup(), "Signed out"); }, 60);
    EXPECT_EQ(Preferences::GetInt(NakamaAppleLoginService::SIGN_IN_KEY), 0);
    EXPECT_EQ(SignInKeys::Get(NakamaAppleLoginService::APPLE_USER_ID_KEY), FirstAppleId()) << "the Apple ID stays";
    EXPECT_FALSE(Resolve<NakamaAppleLoginService>()->IsLoggedIn());
    EXPECT_EQ(ConnectionModel::UserId(), device) << "the device's account goes on";
}

TEST_F(AppleSignIn, ACancelledOrFailedSheetSaysSoAndAsksNoServer) {
    Play();
    WinLevel(5);
    for (const auto& [answer, title] : {std::pair{Platform::SignInAnswer::Cancel, "Not signed in"},
                                        std::pair{Platform::SignInAnswer::Fail, "Something went wrong"}}) {
        AnswerApple(answer);
        OpenLoginPopup();
        Press("LoginPopup/Panel/Methods/Apple");
        Await("the outcome", [&] { return ContainsText(Popup(), title); });
        EXPECT_THAT(_driver->TakeErrors(), Contains(HasSubstr("[NakamaAppleLoginService] The ")))
            << "Apple's error is logged";
        EXPECT_EQ(Preferences::GetInt(NakamaAppleLoginService::SIGN_IN_KEY), 0);
        EXPECT_EQ(LinkedAppleId(), "");
        Press("LoginPopup/Panel/Big");
        Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
        Press("LoginPopup/Panel/Close");
        Await("the popup to close", [] { return !IsShown("ILoginPopupView"); });
    }
}

TEST_F(AppleSignIn, AKeptTokenSignsInSilentlyAndARevokedOneAsksAppleAgain) {
    Play();
    WinLevel(5);
    AnswerApple(Platform::SignInAnswer::Pick);
    const auto apple = Resolve<NakamaAppleLoginService>();
    ASSERT_TRUE(AwaitTask(apple->TryLogin(true)));
    const std::string account = ConnectionModel::UserId();

    // No sheet may show from here on.
    AnswerApple(Platform::SignInAnswer::Fail);
    ASSERT_TRUE(AwaitTask(apple->TrySilentLogin(false))) << "the kept token, still authorised";
    EXPECT_FALSE(IsShown("IAppleAccountChooserView"));
    EXPECT_EQ(ConnectionModel::UserId(), account);

    const auto phone = Platform::Get<Platform::DesktopAppleSignIn>();
    phone->Revoke(FirstAppleId());
    EXPECT_FALSE(Preferences::HasKey(NakamaAppleLoginService::APPLE_IDENTITY_TOKEN_KEY)) << "revoking drops the token";
    ASSERT_TRUE(AwaitTask(apple->TrySilentLogin(false))) << "the quick sign-in brings a fresh credential";
    EXPECT_TRUE(Preferences::HasKey(NakamaAppleLoginService::APPLE_IDENTITY_TOKEN_KEY));
    EXPECT_EQ(ConnectionModel::UserId(), account);

    phone->Revoke(FirstAppleId());
    Preferences::SetInt(NakamaAppleLoginService::SIGN_IN_KEY, 0);
    auto refused = apple->TrySilentLogin(false);
    Await("the answer", [&] { return refused.IsDone(); });
    EXPECT_THROW(refused.Result(), GeneralLoginError) << "signed out, the quick sign-in does nothing";
}

TEST_F(AppleSignIn, AnAppleIdOfAnotherAccountSwitchesToThatAccount) {
    Play();
    WinLevel(5);
    const std::string device = ConnectionModel::UserId();
    const auto other = AwaitTask(ConnectionModel::Client->AuthenticateApple(
        Platform::DesktopAppleSignIn::TokenOf(Platform::Get<Platform::PlatformSettings>()->AppleSignIn.Identities[0]),
        {}, true));
    ASSERT_NE(other->UserId(), device);

    AnswerApple(Platform::SignInAnswer::Pick);
    EXPECT_EQ(AwaitTask(Resolve<IServerGlobalLoginService>()->ForceLoginService(LoginServiceName::Apple, true)),
              LoginServiceResponse::SuccessWithAccountSwitch);
    EXPECT_EQ(ConnectionModel::UserId(), other->UserId());
    EXPECT_TRUE(Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Apple));
}

TEST_F(AppleSignIn, ASheetConfirmedWithTheServerDownLeavesTheAppleIdSignedOutUntilTheServerIsBack) {
    Play();
    WinLevel(5);
    _driver->TakeErrors();
    _server->Stop();
    AnswerApple(Platform::SignInAnswer::Pick);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Apple");
    Await("the outcome", [&] { return ContainsText(Popup(), "Something went wrong"); });
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "a server out of reach is a warning";
    EXPECT_FALSE(Resolve<NakamaAppleLoginService>()->IsLoggedIn()) << "nothing is left signed in";
    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });

    _server->Start();
    Press("LoginPopup/Panel/Methods/Apple");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 60);
    EXPECT_EQ(LinkedAppleId(), FirstAppleId());
}

TEST_F(GoogleSignIn, AnAndroidPhoneBindsNoAppleSignIn) {
    Play();
    EXPECT_FALSE(InnermostContainer()->TryResolve<NakamaAppleLoginService>());
    EXPECT_EQ(AwaitTask(Resolve<IServerGlobalLoginService>()->ForceLoginService(LoginServiceName::Apple, true)),
              LoginServiceResponse::GeneralError);
}

/// The game run as the editor signs in with the developers' accounts of the server settings.
class EditorSignIn : public GoogleSignIn {
protected:
    void SetUp() override {
        GoogleSignIn::SetUp();
        Patch("platform/settings.json", R"("Platform": "Android")", R"("Platform": "OSXEditor")");
    }
};

TEST_F(EditorSignIn, GoogleSignsInWithTheDevelopersAccountAndAppleHasNone) {
    Play();
    WinLevel(5);
    Answer(Platform::SignInAnswer::Fail);
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    Await("the outcome", [&] { return ContainsText(Popup(), "Congratulations!"); });
    EXPECT_FALSE(IsShown("IGoogleAccountChooserView"));
    const auto account = AwaitTask(ConnectionModel::Client->GetAccount(ConnectionModel::Session));
    ASSERT_TRUE(account.User);
    EXPECT_EQ(account.User->GoogleId, "test-google-developer") << "linked to the device's account";
    EXPECT_EQ(Preferences::GetInt(CheatGoogleLoginService::IS_LOGGED_IN_KEY), 1);

    Press("LoginPopup/Panel/Big");
    Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
    Press("LoginPopup/Panel/Methods/Apple");
    Await("the outcome", [&] { return ContainsText(Popup(), "Something went wrong"); });
    EXPECT_EQ(AwaitTask(Resolve<IGlobalCheatLoginService>()->ForceLoginService(LoginServiceName::Apple)),
              LoginServiceResponse::GeneralError);
}

TEST(CheatAccounts, AreReadByMethodAndEachMethodOnce) {
    Platform::Nakama::ServerSettings settings;
    settings.CheatAccounts = {{.Id = "a.b.", .LoginServiceName = "Google"}};
    EXPECT_EQ(CheatAccountsOf(settings).at(LoginServiceName::Google), "a.b.");
    settings.CheatAccounts.push_back({.Id = "c.d.", .LoginServiceName = "Google"});
    EXPECT_THROW(CheatAccountsOf(settings), std::invalid_argument);
    settings.CheatAccounts = {{.Id = "a.b.", .LoginServiceName = "Myspace"}};
    EXPECT_THROW(CheatAccountsOf(settings), std::invalid_argument);
}

/// A switch between accounts, with one request of it spoiled, case by case: the device leaves an account only once
/// that account's copy holds what the device holds, and enters another only with its session in hand; otherwise it
/// stays where it was, with its session and its save, and the popup says it could not. Each case is a row: a device A
/// and an identity of its own, whose account holds the town of another device, B, and a way to the server that
/// spoils the row's request.
class WholeSwitch : public GoogleSignIn {
protected:
    using Spoil = FaultyProxy::Spoil;
    struct Row {
        const char* Request;
        Spoil How;
    };
    static constexpr Row NO_SPOIL{"", Spoil::Refused500};
    static constexpr int ROW_IDENTITIES = 6;
    static constexpr int FIRST_ROW_IDENTITY = 3;

    void SetUp() override {
        GoogleSignIn::SetUp();
        if (IsSkipped())
            return;
        _way.emplace(_server->Port());
        KeepOffersAway();
        std::string identities = R"("Name": "Cleo Tide"})";
        for (int row = 0; row < ROW_IDENTITIES; ++row)
            identities += Format(
                R"(, {{"Subject": "test-google-row-{0}", "Email": "row{0}@example.com", "Name": "Row {0}"}})", row);
        Patch("platform/settings.json", R"("Name": "Cleo Tide"})", identities);
    }

    static std::string Describe(const Row& row) {
        return std::string(row.Request) + ", " + FaultyProxy::NameOf(row.How);
    }

    /// Starts a row over: a new device A on the main screen, through the way, and B's town at `level` on the row's
    /// identity.
    void NewRow(int row, int level) {
        _driver.reset();
        _way->SpoilNext("", 0, Spoil::Cut);
        _way->Refuses = false;
        for (const std::filesystem::path& folder : {_save.Path(), _b.Path()})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                std::filesystem::remove_all(entry.path());
        _identity = FIRST_ROW_IDENTITY + row;
        StartOn(_b.Path());
        WinLevel(level);
        SignInWith(_identity);
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        Await("B's town on the identity's account", [&] { return LevelOf(TownCopy()) == level; });
        _driver.reset();
        Play(_way->Address());
    }
    void Down() {
        _way->Refuses = true;
        _way->DropConnections();
    }
    void Back() { _way->Refuses = false; }
    /// The row's request is spoiled once, the next time the game makes it; a row without one spoils nothing.
    void SpoilNext(const Row& row) {
        if (*row.Request)
            _way->SpoilNext(row.Request, 1, row.How);
    }
    /// Whether the request was made and spoiled; it is not spoiled later.
    bool WasSpoiled() {
        const bool spoiled = _way->HasSpoiled();
        _way->SpoilNext("", 0, Spoil::Cut);
        return spoiled;
    }

    /// The server's copies, read straight from the server with sessions of the test's own, so that no spoil and no
    /// silence of the game's way to it touches them.
    Ref<Platform::Nakama::Client> Direct() const {
        Platform::Nakama::ServerSettings settings;
        settings.Scheme = "http";
        settings.Host = "127.0.0.1";
        settings.Port = _server->Port();
        settings.ServerKey = _server->Key();
        return Make<Platform::Nakama::Client>(settings);
    }
    Ref<Platform::Nakama::Session> Town() {
        return AwaitTask(Direct()->AuthenticateGoogle(
            Platform::DesktopGoogleSignIn::TokenOf(
                Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[static_cast<size_t>(_identity)]),
            {}, false));
    }
    Ref<Platform::Nakama::Session> Own() {
        return AwaitTask(
            Direct()->AuthenticateDevice(Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE), {}, false));
    }
    Json CopyOf(const Ref<Platform::Nakama::Session>& session) {
        const auto objects =
            AwaitTask(Direct()->ReadStorageObjects(session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
        return objects.empty() ? Json() : Json::Parse(objects.front().Value);
    }
    Json TownCopy() { return CopyOf(Town()); }
    Json OwnCopy() { return CopyOf(Own()); }
    static int CoinsOf(const Json& copy) { return copy.IsObject() ? copy.At("Coins").AsInt() : -1; }
    /// Another writer moves the copy on: the device's next upload over the version it last saw is refused.
    void MoveOn(const Ref<Platform::Nakama::Session>& session) {
        Json copy = CopyOf(session);
        copy.Set("MovedOnBy", Json("another writer"));
        AwaitTask(Direct()->WriteStorageObjects(
            session, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy.Dump()}}));
    }

    /// A purchase of 1,000 coins, with the way down: the store delivers, the game grants it.
    void BuyOffline() {
        Do("store answer Buy");
        Do("buy coins_1000.1");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        TapAndWait("PurchaseResultPopup/Ok");
        Await("the purchase granted", [] { return !IsShown("IPurchaseResultPopupView"); });
    }
    static bool NothingOwed() { return Resolve<Features::Shop::IShopService>()->PurchaseProductIds().empty(); }

    /// From the popup's outcome, and back to its main state.
    void TryAgain() {
        Press("LoginPopup/Panel/Big");
        Await("the main state", [&] { return ContainsText(Popup(), "Save progress"); });
    }
    std::string AwaitOutcome(std::initializer_list<const char*> said) {
        Await(
            "the outcome",
            [&] { return std::ranges::any_of(said, [&](const char* text) { return ContainsText(Popup(), text); }); },
            120);
        return Popup();
    }
    /// From the main screen, signed in with the row's identity: confirms the sign-out, answering the popups of the
    /// purchases granted on the way, and answers whether the popup says that it signed out.
    bool SignOutOfTheTown() {
        OpenLoginPopup();
        Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
        Press("LoginPopup/Panel/Methods/Google");
        Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
        Press("LoginPopup/Panel/YesNo/Yes");
        const auto outcome = [&] {
            const std::string popup = Popup();
            return ContainsText(popup, "Signed out") || ContainsText(popup, "Something went wrong");
        };
        Await(
            "the outcome, or a purchase granted", [&] { return outcome() || IsShown("IPurchaseResultPopupView"); },
            120);
        while (IsShown("IPurchaseResultPopupView")) {
            _driver->Wait(0.6);
            TapAndWait("PurchaseResultPopup/Ok");
            Await(
                "the outcome, or a purchase granted", [&] { return outcome() || IsShown("IPurchaseResultPopupView"); },
                120);
        }
        return ContainsText(Popup(), "Signed out");
    }

    /// A's own account holds level 7; A wins level 8 with the way down, and the way comes back.
    int LevelEightWonWithTheWayDown() {
        WinLevel(7);
        Await("A's level on its own account", [&] { return LevelOf(OwnCopy()) == 7; });
        Down();
        WinLevel(8);
        Back();
        return Coins();
    }

    /// Signs in to the town at `town` with the row's request spoiled: a popup that says it could not leaves A where
    /// it was, and the next tap switches, with the level won with the way down on A's own account.
    void SignInToTheTown(const Row& row, int level, int coins, int town) {
        const std::string own = ConnectionModel::UserId();
        Answer(Platform::SignInAnswer::Pick);
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = _identity;
        OpenLoginPopup();
        SpoilNext(row);
        Press("LoginPopup/Panel/Methods/Google");
        std::string said = AwaitOutcome({"Congratulations!", "Something went wrong"});
        if (*row.Request)
            EXPECT_TRUE(WasSpoiled()) << Describe(row);
        if (ContainsText(said, "Something went wrong")) {
            EXPECT_EQ(ConnectionModel::UserId(), own) << Describe(row);
            EXPECT_FALSE(Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google));
            EXPECT_EQ(Level(), level);
            TryAgain();
            Press("LoginPopup/Panel/Methods/Google");
            said = AwaitOutcome({"Congratulations!", "Something went wrong"});
        }
        EXPECT_THAT(said, HasSubstr("already has a town of its own")) << Describe(row);
        const Json left = OwnCopy();
        EXPECT_EQ(LevelOf(left), level) << Describe(row) << ": the level won with the way down is on the account left";
        EXPECT_EQ(CoinsOf(left), coins) << Describe(row);
        Press("LoginPopup/Panel/Big");
        const std::string townUser = Town()->UserId();
        Await("the game on the town's account", [&] { return ConnectionModel::UserId() == townUser; }, 90);
        Await("the town", [&] { return Level() == town; }, 90);
        AwaitTheMainScreen();
    }

    std::optional<FaultyProxy> _way;
    Files::TemporaryFolder _b;
    int _identity = FIRST_ROW_IDENTITY;
};

// The whole save's upload before the switch, and the comparison that a refusal for its version calls for: a refusal
// of either holds the switch back, and the level won with the way down reaches the account left with the next tap.
TEST_F(WholeSwitch, ASignInLeavesTheAccountOnlyOnceItsCopyHoldsWhatTheDeviceHolds) {
    const Row rows[] = {{"PUT /v2/storage", Spoil::Refused500},
                        {"PUT /v2/storage", Spoil::Refused401},
                        {"PUT /v2/storage", Spoil::Cut},
                        {"PUT /v2/storage", Spoil::AnswerLost},
                        {"POST /v2/rpc/read_storage_info_objects", Spoil::Refused500}};
    for (int at = 0; at < static_cast<int>(std::size(rows)); ++at) {
        const Row& row = rows[at];
        NewRow(at, 12);
        const int coins = LevelEightWonWithTheWayDown();
        // The comparison comes only after an upload refused for its version.
        if (row.Request != std::string_view("PUT /v2/storage"))
            MoveOn(Own());
        SignInToTheTown(row, 8, coins, 12);

        EXPECT_TRUE(SignOutOfTheTown()) << Describe(row);
        Press("LoginPopup/Panel/Big");
        Await("A's own town", [&] { return Level() == 8; }, 90);
        AwaitTheMainScreen();
        EXPECT_EQ(Coins(), coins) << Describe(row);
    }
}

// The sign-out of a town taken from another device, with a purchase and a level won with the way down: the upload
// before it, the comparison and the way back to the device's own account, each spoiled once. A sign-out that could
// not says so and leaves A on the town, with its session, whose copy gets what is won next; the next tap signs out,
// with the level and the purchase in the town's copy, and A's own town back.
TEST_F(WholeSwitch, ASignOutLeavesTheTownOnlyWithItsCopyWholeAndTheWayBackInHand) {
    const Row rows[] = {{"PUT /v2/storage", Spoil::Refused500},
                        {"POST /v2/rpc/read_storage_info_objects", Spoil::Refused500},
                        {"POST /v2/account/authenticate/device", Spoil::Refused500},
                        {"POST /v2/account/authenticate/device", Spoil::Refused401},
                        {"POST /v2/account/authenticate/device", Spoil::Held}};
    for (int at = 0; at < static_cast<int>(std::size(rows)); ++at) {
        const Row& row = rows[at];
        NewRow(at, 25);
        WinLevel(23);
        Await("A's level on its own account", [&] { return LevelOf(OwnCopy()) == 23; });
        const int own = Coins();
        SignInToTheTown(NO_SPOIL, 23, own, 25);
        const std::string town = ConnectionModel::UserId();
        Down();
        BuyOffline();
        WinLevel(26);
        Back();
        if (row.Request == std::string_view("POST /v2/rpc/read_storage_info_objects"))
            MoveOn(Town());
        int level = 26;

        SpoilNext(row);
        if (!SignOutOfTheTown()) {
            EXPECT_TRUE(WasSpoiled()) << Describe(row);
            EXPECT_EQ(ConnectionModel::UserId(), town) << Describe(row);
            EXPECT_TRUE(ConnectionModel::Session) << Describe(row);
            EXPECT_TRUE(Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google));
            Press("LoginPopup/Panel/Big");
            Press("LoginPopup/Panel/Close");
            // A server that let a call run out of time is left alone for a minute: the next start asks it at once.
            if (row.How == Spoil::Held) {
                _driver.reset();
                Play(_way->Address());
                EXPECT_EQ(ConnectionModel::UserId(), town) << Describe(row);
            }
            // Still on the town, what is won reaches its copy, and stays through a start.
            WinLevel(++level);
            Await("the level in the town's copy", [&] { return LevelOf(TownCopy()) == level; }, 120);
            _driver.reset();
            Play(_way->Address());
            EXPECT_EQ(ConnectionModel::UserId(), town) << Describe(row);
            EXPECT_EQ(Level(), level);
            EXPECT_TRUE(SignOutOfTheTown()) << Describe(row);
        }
        WasSpoiled();
        const int coins = Coins();
        const Json left = TownCopy();
        EXPECT_EQ(LevelOf(left), level) << Describe(row);
        EXPECT_TRUE(ListsThePurchase(left)) << Describe(row) << ": the purchase stays with the town";
        EXPECT_EQ(CoinsOf(left), coins) << Describe(row);
        Press("LoginPopup/Panel/Big");
        Await("A's own town", [&] { return Level() == 23; }, 90);
        AwaitTheMainScreen();
        EXPECT_EQ(Coins(), own) << Describe(row);
        EXPECT_NE(ConnectionModel::UserId(), town);
        const Json back = OwnCopy();
        EXPECT_EQ(LevelOf(back), 23) << Describe(row);
        EXPECT_FALSE(ListsThePurchase(back)) << Describe(row) << ": the purchase is in one account's copy";
    }
}

// The server fails once to read the account that the identity's sign-in has entered: the sign-in stands, and goes
// on to the town, and the game logs the server's failure as a warning, not as an error of its own.
TEST_F(WholeSwitch, ASignInStandsThoughTheServerFailsOnceToReadTheAccountEntered) {
    NewRow(0, 12);
    WinLevel(7);
    Await("A's level on its own account", [&] { return LevelOf(OwnCopy()) == 7; });
    // The reads before the upload and before the link come first.
    _way->SpoilNext("GET /v2/account", 3, Spoil::Refused500);
    SignInToTheTown(NO_SPOIL, 7, Coins(), 12);
    EXPECT_TRUE(WasSpoiled());
}

// The identity's sign-in, answered 500 or 401 once: A stays on its own account with its session, and what it wins
// then reaches its copy and stays through a start.
TEST_F(WholeSwitch, ARefusedSignInLeavesThePlayerOnTheirAccountWithItsSession) {
    const Row rows[] = {{"POST /v2/account/authenticate/google", Spoil::Refused500},
                        {"POST /v2/account/authenticate/google", Spoil::Refused401}};
    for (int at = 0; at < static_cast<int>(std::size(rows)); ++at) {
        const Row& row = rows[at];
        NewRow(at, 12);
        LevelEightWonWithTheWayDown();
        const std::string own = ConnectionModel::UserId();
        Answer(Platform::SignInAnswer::Pick);
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = _identity;
        OpenLoginPopup();
        SpoilNext(row);
        Press("LoginPopup/Panel/Methods/Google");
        EXPECT_THAT(AwaitOutcome({"Congratulations!", "Something went wrong"}), HasSubstr("Something went wrong"))
            << Describe(row);
        EXPECT_TRUE(WasSpoiled()) << Describe(row);
        EXPECT_EQ(ConnectionModel::UserId(), own) << Describe(row);
        EXPECT_TRUE(ConnectionModel::Session) << Describe(row);
        EXPECT_FALSE(Resolve<NakamaGoogleLoginService>()->IsLoggedIn()) << "the keys of before are back";
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        WinLevel(9);
        Await("level 9 in A's copy", [&] { return LevelOf(OwnCopy()) == 9; }, 60);
        _driver.reset();
        Play(_way->Address());
        EXPECT_EQ(ConnectionModel::UserId(), own) << Describe(row);
        EXPECT_EQ(Level(), 9) << Describe(row);
    }
}

// The town's copy lists a purchase of B's that A's save lacks, and A signs out after a level won with the way down:
// the purchase is granted on A before it leaves, and stays with the town; A's own account gets none of it.
TEST_F(WholeSwitch, APurchaseThatTheCopyLeftListsStaysWithThatAccount) {
    NewRow(0, 12);
    const int coins = LevelEightWonWithTheWayDown();
    SignInToTheTown(NO_SPOIL, 8, coins, 12);
    // B buys on the town's account while A plays on.
    const auto town = Town();
    Json copy = CopyOf(town);
    copy.Set("Coins", Json(CoinsOf(copy) + 1000));
    copy.Set("Purchases", Json::Parse(R"({"Delivered": [{"ProductId": "coins_1000.1", "TransactionId": "b-1000",
                                                          "Coins": 1000}]})"));
    AwaitTask(Direct()->WriteStorageObjects(
        town, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy.Dump()}}));
    Down();
    WinLevel(13);
    Back();

    EXPECT_TRUE(SignOutOfTheTown());
    const Json left = TownCopy();
    EXPECT_EQ(LevelOf(left), 13);
    EXPECT_TRUE(ListsThePurchase(left)) << "the purchase stays with the town";
    EXPECT_EQ(CoinsOf(left), Coins());
    Press("LoginPopup/Panel/Big");
    Await("A's own town", [&] { return Level() == 8; }, 90);
    AwaitTheMainScreen();
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView")) << "A's own account is granted none of the town's";
    EXPECT_TRUE(NothingOwed());
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(ListsThePurchase(OwnCopy()));
}

// A buys with the way down, signs in to a fuller town, and the game is stopped as the popup says so: the next start
// goes on from the town's copy, and the purchase stays with A's own copy, which lists it, and is granted nowhere
// again.
TEST_F(WholeSwitch, AStartAfterASwitchCutOffGoesOnFromTheTownWithoutThePurchaseOfTheAccountLeft) {
    NewRow(0, 30);
    WinLevel(23);
    Await("A's level on its own account", [&] { return LevelOf(OwnCopy()) == 23; });
    Down();
    BuyOffline();
    WinLevel(24);
    Back();
    const int own = Coins();
    Answer(Platform::SignInAnswer::Pick);
    Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = _identity;
    OpenLoginPopup();
    Press("LoginPopup/Panel/Methods/Google");
    EXPECT_THAT(AwaitOutcome({"Congratulations!", "Something went wrong"}), HasSubstr("already has a town of its own"));
    const Json left = OwnCopy();
    EXPECT_EQ(LevelOf(left), 24);
    EXPECT_TRUE(ListsThePurchase(left));
    EXPECT_EQ(CoinsOf(left), own);

    _driver.reset();
    Play(_way->Address());
    EXPECT_EQ(ConnectionModel::UserId(), Town()->UserId());
    EXPECT_EQ(Level(), 30);
    _driver->Wait(5);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView")) << "the purchase is granted again on the town";
    EXPECT_TRUE(NothingOwed());
    EXPECT_EQ(Coins(), CoinsOf(TownCopy()));
    EXPECT_FALSE(ListsThePurchase(TownCopy()));
    EXPECT_TRUE(ListsThePurchase(OwnCopy()));
}

// Device A at level 12 signs in as a test identity; device B, at level 8, signs in as the identity too and takes its
// town. B's Google sign-in lapses and the server restarts, so that B's next start has no session, and B wins level 13.
// The player signs in again from B's login popup, and the whole save that goes up first is refused (500), it and the
// uploads after it are, or it is held past the client's patience: the popup says that the progress is saved only when
// the identity's copy holds level 13, and the level reaches it by the next start whatever the popup said.
TEST_F(GoogleSignIn, AfterALapseThePopupSaysSavedOnlyWhenTheCopyHoldsTheLevelWonMeanwhile) {
    KeepOffersAway();
    Patch("platform/server.json", R"("TimeoutSeconds": 15)", R"("TimeoutSeconds": 5)");
    FaultyProxy way(_server->Port());
    // Read with a client of the test's own: the game's may be waiting out a server that did not answer.
    const StorageReader reader(_server->Port(), _server->Key());
    int identity = 0;
    const auto copyLevel = [&] {
        const auto account = reader.SignInWithGoogle(Platform::DesktopGoogleSignIn::TokenOf(
            Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[static_cast<size_t>(identity)]));
        const auto copy = account ? reader.Read(*account) : std::nullopt;
        return copy ? copy->Level : -1;
    };
    const struct {
        const char* Name;
        std::function<void()> Spoil;
    } rounds[] = {{"refused 500 once", [&] { way.RefuseNext("PUT /v2/storage ", 1); }},
                  {"refused 500 three times", [&] { way.RefuseNext("PUT /v2/storage ", 3); }},
                  {"held", [&] { way.SpoilNext("PUT /v2/storage", 1, FaultyProxy::Spoil::Held); }}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.Name);
        Files::TemporaryFolder a;
        Files::TemporaryFolder b;
        const auto start = [&](const Files::TemporaryFolder& save) {
            _driver.reset();
            Start({.Data = save.Path(),
                   .Overlay = OverlayFolder(),
                   .Server = way.Address(),
                   .ServerKey = _server->Key()});
            AwaitTheMainScreen();
        };
        start(a);
        WinLevel(12);
        SignInWith(identity);
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        Await("level 12 on the identity's account", [&] { return copyLevel() == 12; });
        start(b);
        WinLevel(8);
        Await("B's first upload",
              [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
        SignInWith(identity);
        Press("LoginPopup/Panel/Big");
        Await("B on the identity's town", [&] { return Level() == 12; }, 90);
        AwaitTheMainScreen();

        std::filesystem::remove(b.Path() / "google_account");
        _driver.reset();
        _server->Stop(true);
        _server->Start();
        start(b);
        WinLevel(13);
        _driver->Wait(3);
        ASSERT_EQ(copyLevel(), 12) << "no session after the lapse";
        round.Spoil();
        SignInWith(identity);
        EXPECT_TRUE(way.HasSpoiled() || way.RefusalsLeft() < 3);
        if (ContainsText(Popup(), "Your progress is saved"))
            EXPECT_EQ(copyLevel(), 13) << "the popup says saved";
        else
            EXPECT_TRUE(ContainsText(Popup(), "not yet confirmed")) << Popup();
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Sign in required"))) << "only the lapsed sign-in";
        start(b);
        Await("level 13 on the identity's account", [&] { return copyLevel() == 13; });
        EXPECT_EQ(Level(), 13);
        _driver.reset();
        ++identity;
    }
}
// The game of a spoiled run, in a process of its own and driven as a player drives it, so that the run ends as the
// phone's system ends an app: killed at once, with no chance to save.
class GameApart {
public:
    GameApart(const std::filesystem::path& data, const std::filesystem::path& overlay,
              std::vector<std::string> arguments)
        : _game(data, overlay, std::move(arguments)) {}

    Json Run(const std::string& command) { return _game.Run(command, std::chrono::seconds(120)); }
    /// The views shown, keeping what the game logged as errors meanwhile.
    std::string Views() {
        const Json state = Run("state");
        for (const Json& error : state.At("errors").Items())
            _errors.push_back(error.AsString());
        return state.At("views").Dump();
    }
    bool Shows(std::string_view view) { return Views().find(view) != std::string::npos; }
    std::string Tree(const std::string& path) { return Run("tree " + path).Dump(); }
    bool Says(const std::string& path, std::string_view text) { return Tree(path).find(text) != std::string::npos; }
    /// Whether the node that `path` ends in takes a tap; the path may leave out the nodes between its names.
    bool CanTap(const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const Json tree = Run("tree " + name);
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("tappable").AsBool() && IsNamedBy(node.At("path").AsString(), path))
                return true;
        return false;
    }
    /// Runs the game until `condition` holds, for at most `seconds` of the wall clock's time.
    bool WaitUntil(const std::function<bool()>& condition, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Run("wait 0.2");
        }
        return true;
    }
    void Tap(const std::string& path) {
        if (!WaitUntil([&] { return CanTap(path); }, 60))
            throw std::runtime_error(path + " never took a tap: " + Views());
        Run("wait 0.5");
        if (!Run("tap " + path).At("ok").AsBool())
            throw std::runtime_error(path + " did not take the tap");
        Run("wait 1");
    }
    void AwaitTheMainScreen() {
        if (!WaitUntil([&] { return CanTap("GoMahjongButton/Play") && !Shows("ILoginPopupView"); }, 120))
            throw std::runtime_error("The main screen never came: " + Views());
    }
    /// The purchases' popups, answered as they come.
    void AnswerThePurchases() {
        while (Shows("IPurchaseResultPopupView") && CanTap("PurchaseResultPopup/Ok")) {
            Run("wait 0.6");
            Run("tap PurchaseResultPopup/Ok");
            Run("wait 1");
        }
    }
    void Kill() { _game.Kill(); }
    std::vector<std::string> TakeErrors() {
        Views();
        return std::exchange(_errors, {});
    }

private:
    /// Whether the node at `nodePath` is the one that `path` names, as the driver's `tap` reads a path: it ends in the
    /// node's name, and its other names are those of some of the node's ancestors, in order.
    static bool IsNamedBy(const std::string& nodePath, const std::string& path) {
        const std::vector<std::string> nodeNames = Split(nodePath, '/', SplitOptions::RemoveEmpty);
        const std::vector<std::string> names = Split(path, '/', SplitOptions::RemoveEmpty);
        if (names.empty() || nodeNames.empty() || nodeNames.back() != names.back())
            return false;
        auto name = names.rbegin() + 1;
        for (auto each = nodeNames.rbegin() + 1; each != nodeNames.rend() && name != names.rend(); ++each)
            name += *each == *name;
        return name == names.rend();
    }

    GameProcess _game;
    std::vector<std::string> _errors;
};

// Flows of the account, each played once as it should go, which records the requests it makes, and then again with
// each of those requests spoiled once in each way (refused 500, refused 401, cut before it reaches the server, its
// answer lost after the server acted, held past the client's patience), the game killed after each as the phone's
// system kills it and started again. What the player gets is checked after each: every level won reaches the account
// it was won on, every purchase is in one account's copy once with its coins, and the popup says only what happened.
//
// Each run lays back the server's copies and the device's folder as the flow's set-up left them, starts the game in a
// process of its own with the way to the server down, and brings the way back once it is on the main screen.
class SpoiledFlows : public GoogleSignIn {
protected:
    /// One flow: what starts it, and when it has ended as the control run ends it, or has given up. `HasEnded` may
    /// answer what the game shows on the way, and checks what the popup says.
    struct Flow {
        std::function<void(GameApart&)> Start;
        std::function<bool(GameApart&)> HasEnded;
    };

    static constexpr int MOST_OCCURRENCES_SPOILED = 3;

    void SetUp() override {
        GoogleSignIn::SetUp();
        if (IsSkipped())
            return;
        // A call without an answer gives up sooner, so that the runs held past the client's patience end sooner.
        Patch("platform/server.json", R"("TimeoutSeconds": 15)", R"("TimeoutSeconds": 5)");
        KeepOffersAway();
        _way.emplace(_server->Port());
        _reader.emplace(_server->Port(), _server->Key());
    }

    /// The server's copies and the device's folder as the flow's set-up left them.
    virtual void LayBack() = 0;
    /// Once the game is started again after a run: what the player gets holds.
    virtual void CheckWhatThePlayerGets(const std::string& row) = 0;

    /// The device's folder, as the set-up leaves it, for each run to start from.
    void KeepTheFolder() {
        _driver.reset();
        for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
            std::filesystem::remove_all(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(_save.Path()))
            std::filesystem::copy(entry.path(), _folder.Path() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
    }
    void PutBackTheFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(_save.Path()))
            std::filesystem::remove_all(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
            std::filesystem::copy(entry.path(), _save.Path() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
    }
    /// A starts on the folder as it was left, offline, and has the way back once it is on the main screen.
    void StartOffline() {
        Patch("platform/settings.json", R"("Reachability": "ReachableViaLocalAreaNetwork")",
              R"("Reachability": "NotReachable")");
        _driver.reset();
        Play(_way->Address());
        std::filesystem::remove(OverlayFolder() / "platform/settings.json");
    }
    /// The same, in a process of its own, which the Google sign-in answers with the identity `pick`.
    std::unique_ptr<GameApart> StartApart(int pick) {
        _driver.reset();
        std::filesystem::remove_all(_apartOverlay.Path());
        std::filesystem::create_directories(_apartOverlay.Path());
        std::filesystem::copy(OverlayFolder(), _apartOverlay.Path(), std::filesystem::copy_options::recursive);
        Assets::SetOverlay({});
        std::string settings = Files::TryReadText(OverlayFolder() / "platform/settings.json")
                                   .value_or(Assets::ReadText("platform/settings.json"));
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{R"("Reachability": "ReachableViaLocalAreaNetwork")",
                                                  R"("Reachability": "NotReachable")"},
              {R"("Answer": "Ask",
        "Pick": 0,
        "Identities")",
               Format(R"("Answer": "Pick",
        "Pick": {0},
        "Identities")",
                      pick)}})
            settings.replace(settings.find(from), from.size(), to);
        std::filesystem::create_directories(_apartOverlay.Path() / "platform");
        Files::WriteText(_apartOverlay.Path() / "platform/settings.json", settings);
        auto game = std::make_unique<GameApart>(
            _save.Path(), _apartOverlay.Path(),
            std::vector<std::string>{"--server", _way->Address(), "--server-key", _server->Key()});
        game->AwaitTheMainScreen();
        game->Run("network on");
        game->Run("wait 3");
        return game;
    }

    /// Plays the flow once as it should go and then once for each request it made spoiled each way, kills the game
    /// after each, and checks what the player gets.
    void SpoilEachRequest(const Flow& flow, int pick = 0) {
        _row = "the control run";
        LayBack();
        std::vector<std::string> requests;
        {
            auto game = StartApart(pick);
            _way->ForgetRequests();
            flow.Start(*game);
            ASSERT_TRUE(game->WaitUntil([&] { return flow.HasEnded(*game); }, 120)) << "the control run's end";
            game->Run("wait 1");
            requests = _way->Requests();
            ReportErrors(game->TakeErrors());
            game->Kill();
        }
        CheckWhatThePlayerGets(_row);
        // A request made again and again, such as the session's refresh, is spoiled at its first few.
        std::map<std::string, int> seen;
        std::vector<std::pair<std::string, int>> rows;
        for (const std::string& line : requests)
            if (!line.starts_with("GET /ws") && ++seen[line] <= MOST_OCCURRENCES_SPOILED)
                rows.emplace_back(line, seen[line]);
        // `SPOILED_ROW` names the rows to run alone, by a part of their names, for a row that fails.
        const char* only = std::getenv("SPOILED_ROW");
        ASSERT_THAT(requests, Contains("PUT /v2/storage")) << "the control run uploads";
        std::cerr << "[spoiled requests] the control run's: " << fmt::format("{}", fmt::join(requests, ", ")) << "\n";
        for (const auto& [line, occurrence] : rows)
            for (const FaultyProxy::Spoil spoil : FaultyProxy::AllSpoils) {
                _row = fmt::format("{} (the {}. of the flow's) {}", line, occurrence, FaultyProxy::NameOf(spoil));
                if (only && !ContainsText(_row, only))
                    continue;
                std::cerr << "[spoiled requests] " << _row << "\n";
                try {
                    LayBack();
                    auto game = StartApart(pick);
                    _way->SpoilNext(line, occurrence, spoil);
                    flow.Start(*game);
                    game->WaitUntil([&] { return _way->HasSpoiled() && flow.HasEnded(*game); }, 30);
                    game->Run("wait 1");
                    ReportErrors(game->TakeErrors());
                    game->Kill();
                    _way->SpoilNext("", -1, spoil);
                    CheckWhatThePlayerGets(_row);
                } catch (const std::exception& error) {
                    ADD_FAILURE() << _row << ": " << error.what();
                }
                // A row's errors are its own: the next starts clean.
                if (_driver)
                    ReportErrors(_driver->TakeErrors());
            }
    }
    void ReportErrors(const std::vector<std::string>& errors) const {
        for (const std::string& error : errors)
            if (std::ranges::none_of(_tolerated, [&](const std::string& part) { return ContainsText(error, part); }))
                ADD_FAILURE() << _row << ": logged " << error;
    }

    /// How many times a copy or a save lists the purchase `transaction`.
    static int TimesListed(const Json& progress, const std::string& transaction) {
        int times = 0;
        const Json* purchases = progress.IsObject() ? progress.Find("Purchases") : nullptr;
        const Json* delivered = purchases && purchases->IsObject() ? purchases->Find("Delivered") : nullptr;
        if (delivered && delivered->IsArray())
            for (const Json& each : delivered->Items())
                times += each.IsObject() && each.Find("TransactionId") &&
                         each.At("TransactionId").Dump() == Json(transaction).Dump();
        return times;
    }
    /// The copy's coins, or -1 for a copy without them.
    static int CoinsIn(const StoredCopy& copy) {
        const Json* coins = copy.Progress.IsObject() ? copy.Progress.Find("Coins") : nullptr;
        return coins && coins->IsInteger() ? coins->AsInt() : -1;
    }
    void AnswerThePurchases() {
        while (IsShown("IPurchaseResultPopupView") && CanPress("PurchaseResultPopup/Ok"))
            TapAndWait("PurchaseResultPopup/Ok");
    }

    std::optional<FaultyProxy> _way;
    std::optional<StorageReader> _reader;
    /// The row of the run under way, for the flows' own checks.
    std::string _row;
    /// What a flow's runs log as errors by design, such as a sign-in that lapsed or a refusal that the sign-in quotes.
    std::vector<std::string> _tolerated;
    Files::TemporaryFolder _folder;
    Files::TemporaryFolder _apartOverlay;
};

// Two devices of one account: B has bought coins on the copy at level 5, and A has won level 6 with the way to the
// server down, before B's purchase reached the copy. Each run starts A from that folder, the copy laid back as B left
// it.
class SpoiledRequests : public SpoiledFlows {
protected:
    void SetUp() override {
        SpoiledFlows::SetUp();
        if (IsSkipped())
            return;
        Play(_way->Address());
        WinLevel(5);
        _deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
        Await("the copy at level 5", [&] { return CopyNow() && CopyNow()->Level == 5; });
        Files::TemporaryFolder other;
        ShareTheDevice(other.Path());
        StartOn(other.Path());
        Do("store answer Buy");
        Do("buy coins_1000.1");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        _driver->Tap("PurchaseResultPopup/Ok");
        Await("B's purchase in the copy", [&] { return CopyNow() && ListsThePurchase(CopyNow()->Progress); });
        _bsCopy = CopyNow()->Progress;
        for (const Json& each : _bsCopy.At("Purchases").At("Delivered").Items())
            _purchase = each.At("TransactionId").AsString();

        StartOffline();
        WinLevel(6);
        _coins = Coins();
        KeepTheFolder();
    }

    std::optional<StoredCopy> CopyNow() const {
        const auto account = _reader->SignInByDevice(_deviceId);
        return account ? _reader->Read(*account) : std::nullopt;
    }
    void LayBack() override {
        _driver.reset();
        const auto account = _reader->SignInByDevice(_deviceId);
        ASSERT_TRUE(account && _reader->Write(*account, _bsCopy, ""));
        PutBackTheFolder();
    }

    /// Once the popups of the purchases owed are answered, the copy holds level 6 and the purchase once with its
    /// coins, as A does.
    void CheckWhatThePlayerGets(const std::string& row) override {
        _driver.reset();
        Play(_way->Address());
        std::optional<StoredCopy> copy;
        const auto holds = [&] {
            AnswerThePurchases();
            copy = CopyNow();
            return copy && copy->Level == 6 && TimesListed(copy->Progress, _purchase) == 1 &&
                   CoinsIn(*copy) == Coins() && !IsShown("IPurchaseResultPopupView");
        };
        _driver->WaitUntil(holds, 40);
        EXPECT_EQ(Level(), 6) << row;
        EXPECT_EQ(Coins(), _coins + 1000) << row << ": the purchase is in A's coins once";
        ASSERT_TRUE(copy) << row;
        EXPECT_EQ(copy->Level, 6) << row << ": the level won with the way down reaches the account";
        EXPECT_EQ(TimesListed(copy->Progress, _purchase), 1) << row << ": the copy lists the purchase once";
        EXPECT_EQ(CoinsIn(*copy), Coins()) << row << ": the copy holds A's coins";
    }

    std::string _deviceId;
    Json _bsCopy;
    std::string _purchase;
    int _coins = 0;
};

INSTANTIATE_TEST_SUITE_P(, SpoiledRequests, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

// Play compares the two copies: A's is fuller, and goes up over B's, which lists a purchase that A lacks and is owed.
TEST_P(SpoiledRequests, PlaysComparison) {
    SpoilEachRequest({.Start = [&](GameApart& game) { game.Tap("GoMahjongButton/Play"); },
                      .HasEnded =
                          [&](GameApart&) {
                              const auto copy = CopyNow();
                              return copy && copy->Level == 6;
                          }});
}

// The login popup's sign-in keeps the account: the whole save that goes up first is refused for its version, the
// comparison finds A's save the fuller one, which goes up over the copy and owes B's purchase; it is granted where A
// stands, and the popup says that the progress is saved only once the copy holds it.
TEST_P(SpoiledRequests, AGrantFromTheLoginPopup) {
    if (Kind() == ServerKind::Nakama)
        GTEST_SKIP() << "Nakama takes no test identity of Google's";
    const auto signIn = [&](GameApart& game) {
        game.Tap("Bar/Settings");
        game.Tap("MenuPopup/Drawer/Column/Login");
        game.Tap("LoginPopup/Panel/Methods/Google");
    };
    const auto hasEnded = [&](GameApart& game) {
        game.AnswerThePurchases();
        const std::string popup = game.Tree("LoginPopup");
        if (!ContainsText(popup, "Congratulations!") && !ContainsText(popup, "Something went wrong"))
            return false;
        if (ContainsText(popup, "Your progress is saved")) {
            const auto copy = CopyNow();
            EXPECT_TRUE(copy) << _row;
            EXPECT_EQ(copy ? copy->Level : -1, 6) << _row << ": the popup says saved";
            EXPECT_EQ(copy ? TimesListed(copy->Progress, _purchase) : -1, 1) << _row << ": the popup says saved";
        }
        return true;
    };
    // The identity is linked to the account by a first sign-in: each run after signs in to it again.
    LayBack();
    {
        auto game = StartApart(0);
        signIn(*game);
        ASSERT_TRUE(game->WaitUntil([&] { return hasEnded(*game); }, 120)) << "the first sign-in's outcome";
        game->Kill();
    }
    SpoilEachRequest({.Start = signIn, .HasEnded = hasEnded});
}

// A switch between accounts from the login popup, spoiled request by request, the game killed with the popup's
// outcome up: the start after it finishes the switch or undoes it. The Google identities are the local server's
// stand-ins, which Nakama does not take, so these run on the local server.
class SpoiledSwitches : public SpoiledFlows {
protected:
    void SetUp() override {
        SpoiledFlows::SetUp();
        if (IsSkipped())
            return;
        if (Kind() == ServerKind::Nakama)
            GTEST_SKIP() << "Nakama takes no test identity of Google's";
        // The Google sign-in logs the refusal that ends it.
        _tolerated.emplace_back("[NakamaGoogleLoginService] The server answered code");
    }

    std::optional<StorageReader::Account> TownAccount() const { return _reader->SignInWithGoogle(_townToken); }
    std::optional<StorageReader::Account> OwnAccount() const { return _reader->SignInByDevice(_deviceId); }
    std::optional<StoredCopy> CopyIn(const std::optional<StorageReader::Account>& account) const {
        return account ? _reader->Read(*account) : std::nullopt;
    }
    std::optional<StoredCopy> TownNow() const { return CopyIn(TownAccount()); }
    std::optional<StoredCopy> OwnNow() const { return CopyIn(OwnAccount()); }

    /// B's town at `level` on Ada's account, from a device of its own.
    void BsTownAt(int level) {
        StartOn(_b.Path());
        _townToken = Platform::DesktopGoogleSignIn::TokenOf(
            Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities.front());
        WinLevel(level);
        SignInWith(0);
        Press("LoginPopup/Panel/Big");
        Press("LoginPopup/Panel/Close");
        Await("B's town on Ada's account", [&] { return TownNow() && TownNow()->Level == level; });
        _driver.reset();
    }
    /// A on its own account, through the way, with `level` won and in its copy.
    void AOnItsOwnAccountAfter(int level) {
        Play(_way->Address());
        WinLevel(level);
        Await("A's own account", [&] { return std::filesystem::exists(_save.Path() / AccountFiles::DEVICE_ID_FILE); });
        _deviceId = Files::ReadText(_save.Path() / AccountFiles::DEVICE_ID_FILE);
        Await("A's level on its own account", [&] { return OwnNow() && OwnNow()->Level == level; });
    }
    /// A, with `level` won on its own account, takes Ada's town at `town` from the login popup.
    void AOnTheTown(int level, int town) {
        BsTownAt(town);
        AOnItsOwnAccountAfter(level);
        SignInWith(0);
        Press("LoginPopup/Panel/Big");
        Await("A on the town", [&] { return Level() == town; }, 90);
        AwaitTheMainScreen();
    }
    /// What the popup says, `said`, holds: the copy has the level won with the way down and lists the purchase once,
    /// with its coins.
    void ExpectTheCopyHolds(const std::optional<StoredCopy>& copy, const char* said) const {
        ASSERT_TRUE(copy) << _row;
        EXPECT_EQ(copy->Level, _level) << _row << ": the popup says " << said;
        EXPECT_EQ(TimesListed(copy->Progress, _purchase), 1) << _row << ": the popup says " << said;
        EXPECT_EQ(CoinsIn(*copy), _coins) << _row << ": the popup says " << said;
    }
    /// 1,000 coins bought and `level` won with the way down; the way back.
    void BuyAndWinWithTheWayDown(int level) {
        _way->Refuses = true;
        _way->DropConnections();
        Do("store answer Buy");
        Do("buy coins_1000.1");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        TapAndWait("PurchaseResultPopup/Ok");
        Await("the purchase granted", [] { return !IsShown("IPurchaseResultPopupView"); });
        _purchase = Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered().back().TransactionId;
        WinLevel(level);
        _coins = Coins();
        _level = level;
        _way->Refuses = false;
    }
    /// The copies as the set-up left them, to lay back before each run.
    void KeepTheCopies() {
        if (!_townMoves) {
            _townCopy = TownNow().value().Progress;
            _townLevel = TownNow()->Level;
        }
        _ownCopy = OwnNow().value().Progress;
        _ownLevel = OwnNow()->Level;
        KeepTheFolder();
    }
    void LayBack() override {
        _driver.reset();
        if (_townMoves)
            ANewcomer();
        else
            ASSERT_TRUE(TownAccount() && _reader->Write(*TownAccount(), _townCopy, ""));
        const auto own = OwnAccount();
        ASSERT_TRUE(own && _reader->Write(*own, _ownCopy, ""));
        PutBackTheFolder();
    }
    /// The identity that the stand-in Google offers after its own three, one of its own for each run, which no
    /// account has until the run signs in with it.
    void ANewcomer() {
        const auto entry = [](const Platform::GoogleIdentity& identity) {
            return Format(R"({"Subject": "{0}", "Email": "{1}", "Name": "{2}"})", identity.Subject, identity.Email,
                          identity.Name);
        };
        const auto newcomer = [](int number) {
            return Platform::GoogleIdentity{.Subject = Format("test-google-newcomer-{0}", number),
                                            .Email = Format("newcomer.{0}@example.com", number),
                                            .Name = "Dora Newcomer"};
        };
        const std::string last = entry({"test-google-cleo", "cleo.tide@example.com", "Cleo Tide"});
        Patch("platform/settings.json", _newcomers == 0 ? last : last + ", " + entry(newcomer(_newcomers)),
              last + ", " + entry(newcomer(_newcomers + 1)));
        _townToken = Platform::DesktopGoogleSignIn::TokenOf(newcomer(++_newcomers));
    }

    /// The purchase and the level won with the way down are in the copy that they were made on, `on`, once with its
    /// coins; the other copy is as it was, without the purchase, or holds the town that moved to it whole, without the
    /// purchase; and the game plays on one of the two, as its copy holds it.
    void CheckBothCopies(const std::string& row, bool onTheTown) {
        _driver.reset();
        Play(_way->Address());
        // A start without a session, after a sign-in that did not come: the player signs in again.
        if (_signsInAgain && !ConnectionModel::Session) {
            _driver->Wait(3);
            SignInWith(0);
            Press("LoginPopup/Panel/Big");
            Press("LoginPopup/Panel/Close");
        }
        const auto made = [&] { return onTheTown ? TownNow() : OwnNow(); };
        const auto other = [&] { return onTheTown ? OwnNow() : TownNow(); };
        const int otherLevel = onTheTown ? _ownLevel : _townLevel;
        const auto playsOnTheTown = [&] {
            const auto town = TownAccount();
            return town && ConnectionModel::UserId() == town->UserId;
        };
        std::optional<StoredCopy> copy;
        std::optional<StoredCopy> left;
        const auto holds = [&] {
            AnswerThePurchases();
            copy = made();
            left = other();
            // The account that a town moves to holds no copy until the town lands there.
            if (_townMoves && left && left->Version.empty())
                left.reset();
            const bool leftHolds = _townMoves ? !playsOnTheTown() || (left && left->Level == _level) : bool(left);
            return copy && leftHolds && copy->Level == _level && TimesListed(copy->Progress, _purchase) == 1 &&
                   CoinsIn(*copy) == _coins && !IsShown("IPurchaseResultPopupView") &&
                   (Level() == _level ? Coins() == _coins : left && Coins() == CoinsIn(*left));
        };
        _driver->WaitUntil(holds, 40);
        ASSERT_TRUE(copy) << row;
        EXPECT_EQ(copy->Level, _level) << row << ": the level won with the way down reaches the account it was won on";
        EXPECT_EQ(TimesListed(copy->Progress, _purchase), 1) << row << ": that account's copy lists the purchase once";
        EXPECT_EQ(CoinsIn(*copy), _coins) << row << ": with its coins";
        if (_townMoves) {
            EXPECT_EQ(Level(), _level) << row << ": the device keeps its town";
            if (playsOnTheTown())
                EXPECT_TRUE(left) << row << ": the town reaches the account it moved to";
            if (left) {
                EXPECT_EQ(left->Level, _level) << row << ": the town moves whole";
                EXPECT_EQ(CoinsIn(*left), _coins) << row << ": with its coins";
            }
        } else {
            ASSERT_TRUE(left) << row;
            EXPECT_EQ(left->Level, otherLevel) << row;
        }
        if (left)
            EXPECT_EQ(TimesListed(left->Progress, _purchase), 0)
                << row << ": the other account's copy does not list it";
        EXPECT_TRUE(NothingOwed()) << row;
        if (Level() == _level)
            EXPECT_EQ(Coins(), _coins) << row;
        else
            EXPECT_EQ(Level(), otherLevel) << row << ": the game plays on one of the two accounts";
    }
    static bool NothingOwed() { return Resolve<Features::Shop::IShopService>()->PurchaseProductIds().empty(); }
    void CheckWhatThePlayerGets(const std::string& row) override { CheckBothCopies(row, _madeOnTheTown); }

    /// From the main screen, the login popup's Google method, up to its question or its outcome.
    static void TapGoogle(GameApart& game) {
        game.Tap("Bar/Settings");
        game.Tap("MenuPopup/Drawer/Column/Login");
        game.Tap("LoginPopup/Panel/Methods/Google");
    }
    /// Whether the popup has said one of the flow's `outcomes`, and then checks that what it says holds; a popup that
    /// says it could not ends the run too. The words of the other outcomes are never said. The game is killed with the
    /// outcome up, so that the next start finishes the switch, or undoes it.
    bool AfterTheOutcome(GameApart& game, const std::vector<std::string_view>& outcomes,
                         const std::function<void(const std::string& popup)>& checkItHolds) {
        game.AnswerThePurchases();
        const std::string popup = game.Tree("LoginPopup");
        for (const std::string_view word : {"saved with your", "moves to this", "signed out of", "already has a town"})
            if (ContainsText(popup, word) && std::ranges::find(outcomes, word) == outcomes.end()) {
                ADD_FAILURE() << _row << ": the popup says " << word << ": " << popup;
                return true;
            }
        if (ContainsText(popup, "Something went wrong") || ContainsText(popup, "whichever is further along"))
            return true;
        if (std::ranges::none_of(outcomes, [&](std::string_view word) { return ContainsText(popup, word); }) ||
            !game.CanTap("LoginPopup/Panel/Big"))
            return false;
        checkItHolds(popup);
        return true;
    }

    Files::TemporaryFolder _b;
    /// Ada's identity token, as the stand-in Google gives it.
    std::string _townToken;
    std::string _deviceId;
    std::string _purchase;
    Json _townCopy;
    Json _ownCopy;
    int _townLevel = 0;
    int _ownLevel = 0;
    /// The level won and the coins held after the purchase, with the way down.
    int _level = 0;
    int _coins = 0;
    /// Whether the level and the purchase were made on the town rather than on A's own account.
    bool _madeOnTheTown = false;
    /// Whether a start without a session is signed in again before what the player gets is checked.
    bool _signsInAgain = false;
    /// Whether the town moves to an account that the identity does not have yet, a new one for each run.
    bool _townMoves = false;
    int _newcomers = 0;
};

INSTANTIATE_TEST_SUITE_P(, SpoiledSwitches, testing::Values(ServerKind::Local), ServerKindName());

// A buys coins and wins level 8 with the way down and signs in to Ada's fuller town (level 12): the account left
// holds both before the popup says that the game goes on from the town.
TEST_P(SpoiledSwitches, ASignInToAFullerTown) {
    BsTownAt(12);
    AOnItsOwnAccountAfter(7);
    BuyAndWinWithTheWayDown(8);
    KeepTheCopies();
    SpoilEachRequest({.Start = TapGoogle, .HasEnded = [&](GameApart& game) {
                          return AfterTheOutcome(game, {"already has a town"}, [&](const std::string&) {
                              ExpectTheCopyHolds(OwnNow(), "the game goes on from the other town");
                          });
                      }});
}

// A's own account has Ada's identity, which A has signed out of. A buys coins and wins level 8 with the way down and
// signs in with an identity that has no account yet: A's own account holds both before the popup says that the town
// moves, and the town moves to the new account whole but for the purchase, which stays listed by the account it was
// bought on.
TEST_P(SpoiledSwitches, ASignInToAnEmptyAccount) {
    AOnItsOwnAccountAfter(7);
    SignInWith(0);
    Press("LoginPopup/Panel/Big");
    Press("LoginPopup/Panel/Close");
    OpenLoginPopup();
    SignOut();
    Press("LoginPopup/Panel/Close");
    BuyAndWinWithTheWayDown(8);
    _townMoves = true;
    KeepTheCopies();
    SpoilEachRequest({.Start = TapGoogle,
                      .HasEnded =
                          [&](GameApart& game) {
                              return AfterTheOutcome(game, {"moves to this"}, [&](const std::string&) {
                                  ExpectTheCopyHolds(OwnNow(), "the town moves");
                              });
                          }},
                     3);
}

// A at level 23 has taken Ada's town (level 25), buys coins and wins level 26 there with the way down, and signs
// out: the town's copy holds both before the popup says that A has signed out, and A's own account gets neither.
TEST_P(SpoiledSwitches, ASignOut) {
    AOnTheTown(23, 25);
    BuyAndWinWithTheWayDown(26);
    _madeOnTheTown = true;
    KeepTheCopies();
    SpoilEachRequest({.Start =
                          [](GameApart& game) {
                              TapGoogle(game);
                              if (!game.WaitUntil([&] { return game.Says("LoginPopup", "Sign out?"); }, 60))
                                  throw std::runtime_error("No question: " + game.Tree("LoginPopup"));
                              game.Tap("LoginPopup/Panel/YesNo/Yes");
                          },
                      .HasEnded =
                          [&](GameApart& game) {
                              return AfterTheOutcome(game, {"signed out of"}, [&](const std::string&) {
                                  ExpectTheCopyHolds(TownNow(), "signed out");
                              });
                          }});
}

// A at level 7 has taken Ada's town (level 12). Ada's sign-in lapses, and A, without a session, buys coins and wins
// level 13 with the way down. A signs in again from the popup, which says that the progress is saved only once Ada's
// copy holds both; a start after a sign-in that did not come has no session, and the player signs in again.
TEST_P(SpoiledSwitches, ASignInAfterALapse) {
    AOnTheTown(7, 12);
    _driver.reset();
    std::filesystem::remove(_save.Path() / "google_account");
    _server->Stop(true);
    _server->Start();
    Play(_way->Address());
    ASSERT_FALSE(ConnectionModel::Session) << "the sign-in has lapsed";
    BuyAndWinWithTheWayDown(13);
    _driver->Wait(3);
    EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Sign in required")));
    _madeOnTheTown = true;
    _signsInAgain = true;
    _tolerated.emplace_back("Sign in required");
    KeepTheCopies();
    SpoilEachRequest({.Start = TapGoogle, .HasEnded = [&](GameApart& game) {
                          // An upload whose answer was lost meets its own copy, which the game goes on from.
                          return AfterTheOutcome(game, {"saved with your", "not yet confirmed", "already has a town"},
                                                 [&](const std::string& popup) {
                                                     if (!ContainsText(popup, "not yet confirmed"))
                                                         ExpectTheCopyHolds(TownNow(), "saved");
                                                 });
                      }});
}

}
}
