// The cloud save and the sign-in against each game server: the local one, pelagrin-server, and a real Nakama.
#include "game/features/in_game_debug/debug_build_services.h"
#include "game/features/in_game_debug/server_debug_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/features/server/cloud_save.h"
#include "game/features/server/safe_prefs_delete_service.h"
#include "game/features/shop/core/shop_service.h"
#include "game/progress_fixture.h"
#include "scenarios/local_server.h"

#include <thread>

namespace Pelagrin::Game::Features::ProgressSystem {
namespace {

using namespace Server;
using Core::Services::SaveScope;
using Platform::Nakama::ServerSettings;

class CloudSave : public ProgressFixture, public testing::WithParamInterface<Game::ServerKind> {
protected:
    void SetUp() override {
        _server = Game::StartGameServer(GetParam());
        if (!_server)
            GTEST_SKIP() << Game::NoNakama;
        AccountFiles::ResetForTests();
        Start();
        auto settings = Make<ServerSettings>();
        settings->Scheme = "http";
        settings->Host = "127.0.0.1";
        settings->Port = _server->Port();
        settings->ServerKey = _server->Key();
        settings->TimeoutSeconds = 5;
        ConnectionModel::Client = Make<Platform::Nakama::Client>(*settings);
        ConnectionModel::Session = nullptr;
        _services = _container->CreateChild();
        _services->Bind<ServerMetaDataModel>();
        _services->Bind<NakamaDeviceLoginService>();
        _services->Bind<NakamaLoginService>();
        _services->Bind<ServerPersistenceService>();
        _services->Initialize();
    }
    void TearDown() override {
        ConnectionModel::Client = nullptr;
        ConnectionModel::Session = nullptr;
        if (_services)
            _services->Dispose();
    }

    template <class T>
    static T Run(Task<T> task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("The task did not end");
            Loop::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.Result();
    }
    template <class T>
    Ref<T> Service() const {
        return _services->Resolve<T>();
    }
    Ref<ServerPersistenceService> Persistence() const { return Service<ServerPersistenceService>(); }

    LoginServiceResponse SignIn() {
        return Run(Service<IServerGlobalLoginService>()->ForceLoginService(LoginServiceName::DeviceId, true));
    }
    /// The server's copy, as text; empty when there is none.
    std::string ServerCopy() {
        const auto objects = Run(ConnectionModel::Client->ReadStorageObjects(
            ConnectionModel::Session, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
        return objects.empty() ? std::string() : objects.front().Value;
    }
    void WriteServerCopy(std::string value) {
        Run(ConnectionModel::Client->WriteStorageObjects(
            ConnectionModel::Session,
            {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = std::move(value)}}));
    }
    int Coins() const { return Get<ICoinProgress>()->GetCoins(); }

    std::unique_ptr<Game::GameServer> _server;
    Ref<Container> _services;
};

INSTANTIATE_TEST_SUITE_P(, CloudSave, testing::Values(Game::ServerKind::Local, Game::ServerKind::Nakama),
                         Game::ServerKindName());

TEST_P(CloudSave, TheFirstUploadIsWholeAndOnlyCreatesAndAFailedWritePutsItsRecordsBack) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    EXPECT_EQ(Preferences::GetInt(NakamaDeviceLoginService::IS_LOGGED_IN_KEY), 1);
    Get<ProgressTransactionService>()->ClearTransactions();
    Get<ICoinProgress>()->AddCoins(30, "test");
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    const Json first = Json::Parse(ServerCopy());
    EXPECT_GT(first.Members().size(), 10u) << "a save without a version carries every record, not the one that changed";
    EXPECT_EQ(first.At("Coins").AsInt(), Coins());

    // A device that lost its version may not replace the server's copy: the write only creates, and fails.
    Preferences::DeleteKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
    const std::string before = ServerCopy();
    Get<ICoinProgress>()->AddCoins(70, "test");
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    EXPECT_EQ(ServerCopy(), before);
    EXPECT_TRUE(Get<ProgressTransactionService>()->ComposeTransactions().Contains(Core::Data::ProgressType::Coins))
        << "the records of the failed write wait for the next";

    // A forced save, after a comparison, writes over it; the version then lets partial saves through.
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));
    EXPECT_EQ(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins());
    Get<ICoinProgress>()->AddCoins(5, "test");
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    EXPECT_EQ(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins());
    EXPECT_TRUE(Get<ProgressTransactionService>()->ComposeTransactions().empty());
}

// The developer console's deletion of the server's copy reaches the server, and leaves the device's save and its
// sign-in as they are.
TEST_P(CloudSave, TheConsoleDeletesTheServersCopyAndLeavesTheDevicesSave) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));
    ASSERT_FALSE(ServerCopy().empty());
    const Ref<Container> console = _services->CreateChild();
    console->Bind<InGameDebug::DeletePrefsService>();
    console->Bind<InGameDebug::DeleteAccountService>();
    console->Bind<InGameDebug::ServerDebugService>();
    console->Initialize();
    const int coins = Coins();

    console->Resolve<InGameDebug::DeletePrefsService>()->DeletedRemotePrefs.Invoke();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ServerCopy().empty() && std::chrono::steady_clock::now() < deadline)
        Loop::RunFrame();
    EXPECT_EQ(ServerCopy(), "");
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Preferences::GetInt(NakamaDeviceLoginService::IS_LOGGED_IN_KEY), 1);
    console->Dispose();
}

// Another device of the account saved in between: the server refuses the upload, whose records wait in the change log
// until the device has settled on the server's version, and then reach the server with a partial upload.
TEST_P(CloudSave, ARefusedUploadKeepsWhatItCarriedForTheNextUpload) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));
    const Ref<Platform::Nakama::Session> own = ConnectionModel::Session;
    const auto other = Run(ConnectionModel::Client->AuthenticateDevice(AccountFiles::DeviceId(), {}, false));
    Json copy = Json::Parse(ServerCopy());
    copy.Set("SavedElsewhere", true);
    Run(ConnectionModel::Client->WriteStorageObjects(
        other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy.Dump()}}));

    Get<ProgressTransactionService>()->ClearTransactions();
    Get<ICoinProgress>()->AddCoins(40, "test");
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    EXPECT_NE(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins()) << "the write was refused";
    EXPECT_TRUE(Get<ProgressTransactionService>()->ComposeTransactions().Contains(Core::Data::ProgressType::Coins));

    // What the check before a level does once it has read the server's summary.
    const auto objects = Run(ConnectionModel::Client->ReadStorageObjects(
        own, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
    Preferences::SetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY, objects.front().Version);
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    const Json landed = Json::Parse(ServerCopy());
    EXPECT_EQ(landed.At("Coins").AsInt(), Coins()) << "the refused record comes with the next upload";
    EXPECT_TRUE(landed.Find("SavedElsewhere")) << "a partial upload, laid over the other device's copy";
}

// A save that replaces a copy, or a copy that replaces the save, may lack what was bought into the other: each purchase
// it lacks is owed, once, and only when the replacement happens.
TEST_P(CloudSave, APurchaseThatTheReplacingSaveOrCopyLacksIsOwedOnce) {
    using ProgressSystem::DeliveredPurchase;
    const auto purchases = Get<IPurchasesProgress>();
    const auto owed = [&] {
        std::vector<std::string> transactions;
        for (const DeliveredPurchase& each : purchases->Owed())
            transactions.push_back(each.TransactionId);
        return transactions;
    };
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));

    // Another device of the account bought coins and uploaded them.
    const auto other = Run(ConnectionModel::Client->AuthenticateDevice(AccountFiles::DeviceId(), {}, false));
    Json copy = Json::Parse(ServerCopy());
    copy.Set("Purchases", Json::Parse(R"({"Delivered": [{"ProductId": "coins_1000.1", "TransactionId": "elsewhere",
                                                         "Coins": 1000}]})"));
    Run(ConnectionModel::Client->WriteStorageObjects(
        other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy.Dump()}}));

    // Over a version the server no longer holds, the whole save is refused: the copy keeps the purchase.
    Run(Persistence()->SaveProgress(SaveScope::All));
    EXPECT_TRUE(owed().empty());
    EXPECT_THAT(Json::Parse(ServerCopy()).At("Purchases").Dump(), testing::HasSubstr("elsewhere"));

    // Laid over the copy's own version, as the check before a level does when the save is fuller, the save replaces
    // it and owes the purchase, which the copy lists still, with its coins, as granted; a second replacement owes it
    // no more.
    const auto objects = Run(ConnectionModel::Client->ReadStorageObjects(
        ConnectionModel::Session, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
    Preferences::SetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY, objects.front().Version);
    Run(Persistence()->SaveProgress(SaveScope::All));
    EXPECT_THAT(Json::Parse(ServerCopy()).At("Purchases").Dump(), testing::HasSubstr("elsewhere"));
    EXPECT_EQ(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins() + 1000);
    EXPECT_EQ(owed(), std::vector<std::string>{"elsewhere"});
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));
    EXPECT_EQ(owed(), std::vector<std::string>{"elsewhere"});

    // This device buys, and a copy without that purchase becomes the save: it is owed too. The one owed before comes
    // with the copy, which holds it, so it is not granted twice.
    purchases->AddDelivered({.ProductId = "coins_2750.1", .TransactionId = "here", .Coins = 2750});
    Json fuller = Json::Parse(ServerCopy());
    fuller.Set("MahjongLevel", 40);
    fuller.Set("Purchases", copy.At("Purchases"));
    WriteServerCopy(fuller.Dump());
    ASSERT_TRUE(Run(Persistence()->LoadProgress()));
    EXPECT_EQ(owed(), (std::vector<std::string>{"elsewhere", "here"}));
    EXPECT_TRUE(purchases->Holds("elsewhere"));
    EXPECT_FALSE(purchases->Holds("here"));
}

// The server lays a partial save over its copy member by member. The coins go up with the record of the purchases,
// so that no copy lists a purchase that its coins lack: over a copy that another device wrote with a purchase, and
// whose version this device took without reading it (as the check before a level does when the save is fuller), the
// save's coins replace the copy's, and the purchase that the copy listed is owed, and listed still with its coins.
TEST_P(CloudSave, CoinsUploadedAloneGoWithThePurchasesAndOweWhatTheCopyListed) {
    const auto purchases = Get<IPurchasesProgress>();
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    purchases->AddDelivered({.ProductId = "coins_2750.1", .TransactionId = "here", .Coins = 2750});
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));

    const auto other = Run(ConnectionModel::Client->AuthenticateDevice(AccountFiles::DeviceId(), {}, false));
    Json copy = Json::Parse(ServerCopy());
    copy.Set("Coins", copy.At("Coins").AsInt() + 1000);
    copy.Set("Purchases", Json::Parse(R"({"Delivered": [{"ProductId": "coins_2750.1", "TransactionId": "here",
                                                         "Coins": 2750}, {"ProductId": "coins_1000.1",
                                                         "TransactionId": "elsewhere", "Coins": 1000}]})"));
    Run(ConnectionModel::Client->WriteStorageObjects(
        other, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = copy.Dump()}}));
    const auto objects = Run(ConnectionModel::Client->ReadStorageObjects(
        ConnectionModel::Session, {{"MainProgress", "PlayerProgress", ConnectionModel::UserId()}}));
    Preferences::SetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY, objects.front().Version);

    Get<ProgressTransactionService>()->ClearTransactions();
    Get<ICoinProgress>()->AddCoins(50, "test");
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    const Json landed = Json::Parse(ServerCopy());
    EXPECT_EQ(landed.At("Coins").AsInt(), Coins() + 1000) << "the copy lists what its coins hold";
    EXPECT_THAT(landed.At("Purchases").Dump(), testing::HasSubstr("here"));
    EXPECT_THAT(landed.At("Purchases").Dump(), testing::HasSubstr("elsewhere"));
    ASSERT_EQ(purchases->Owed().size(), 1u);
    EXPECT_EQ(purchases->Owed().front().TransactionId, "elsewhere");
}

// A restarted server refuses the session it gave out and its refresh: the game signs in again, silently, and the
// refused call lands, whether a refresh came first (the upload) or not (the summary's procedure).
TEST_P(CloudSave, ASessionThatARestartedServerRefusesGivesWayToANewSignInAndTheRefusedCallLands) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));
    const Ref<Platform::Nakama::Session> first = ConnectionModel::Session;
    _server->Stop(true);
    _server->Start();
    Get<ICoinProgress>()->AddCoins(30, "test");
    Run(Persistence()->SaveProgress(SaveScope::Changes));
    EXPECT_NE(ConnectionModel::Session, first);
    EXPECT_EQ(ConnectionModel::UserId(), first->UserId()) << "the same account";
    EXPECT_EQ(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins());
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::AUTH_TOKEN_KEY), ConnectionModel::Session->AuthToken())
        << "the next start restores the new session";

    // Two calls that meet the same refusal share one new sign-in.
    const Ref<Platform::Nakama::Session> second = ConnectionModel::Session;
    _server->Stop(true);
    _server->Start();
    std::vector<Ref<Platform::Nakama::Session>> sessions;
    Subscription seen = ConnectionModel::OnSessionConnected.Subscribe(Callback<>::Unowned([&sessions] {
        if (std::ranges::find(sessions, ConnectionModel::Session) == sessions.end())
            sessions.push_back(ConnectionModel::Session);
    }));
    const Finally unsubscribe([&seen] { seen.Dispose(); });
    const Json ids = Json::Object({{"object_ids", Json::Array({Json::Object({{"collection", "MainProgress"},
                                                                             {"key", "PlayerProgress"},
                                                                             {"user_id", second->UserId()}})})}});
    Task<ServerAnswer<std::string>> summary =
        Get<NakamaService>()->CallRpc(RpcConsts::STORAGE_OBJECTS_INFO_RPC, ids.Dump());
    Task<ServerAnswer<std::optional<StorageObjectModel>>> copy =
        Get<NakamaService>()->LoadStorageObject({"MainProgress", "PlayerProgress", second->UserId()});
    const auto read = Run(std::move(copy));
    ASSERT_TRUE(read.IsAnswered() && *read);
    const auto answer = Run(std::move(summary));
    ASSERT_TRUE(answer.IsAnswered());
    EXPECT_NE(answer->find("MainProgress"), std::string::npos) << *answer;
    EXPECT_EQ(sessions.size(), 1u) << "one new sign-in for both";
    EXPECT_NE(ConnectionModel::Session, second);
}

// While the server is out of reach, a refusal brings one sign-in and then none until its pause has passed; the game
// tries again on its own after the pause, with no call to wait for it.
TEST_P(CloudSave, ANewSignInThatFindsNoServerWaitsAGrowingPauseAndThenTriesAgainOnItsOwn) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    const Ref<Platform::Nakama::Session> refused = ConnectionModel::Session;
    _server->Stop(true);
    EXPECT_FALSE(Run(ConnectionModel::Renew(refused)));
    EXPECT_EQ(ConnectionModel::Session, refused) << "kept, so that a later refusal tries again";
    _server->Start();
    const double started = FrameTime::Now(TimeKind::Real);
    EXPECT_FALSE(Run(ConnectionModel::Renew(refused))) << "no sign-in within the pause, though the server is back";
    EXPECT_EQ(ConnectionModel::Session, refused);
    Run(WaitUntil([refused] { return ConnectionModel::Session && ConnectionModel::Session != refused; }));
    EXPECT_GE(FrameTime::Now(TimeKind::Real) - started, NakamaLoginService::FIRST_RENEWAL_PAUSE_SECONDS - 1);
    EXPECT_EQ(ConnectionModel::UserId(), refused->UserId());
}

TEST_P(CloudSave, AServerCopyThatCannotBeLoadedLeavesTheSaveAndHoldsUploadsUntilALoadSucceeds) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    Run(Persistence()->SaveProgress(SaveScope::AllOverServer));
    Json whole = Json::Parse(ServerCopy());
    const int coins = Coins();
    // The server lays each write over its copy, member by member, and checks only the kind of each record: a field
    // of the wrong shape inside one spoils the copy.
    for (const std::string copy : {R"({"Booster": {"Bombs": "lots"}})", R"({"Settings": {"MusicState": [1, 2]}})"}) {
        SCOPED_TRACE(copy);
        WriteServerCopy(copy);
        EXPECT_FALSE(Run(Persistence()->LoadProgress()));
        EXPECT_EQ(Coins(), coins) << "the save on the device is untouched";
        EXPECT_TRUE(ServerPersistenceService::UploadsHeld());
    }
    const std::string spoilt = ServerCopy();
    Get<ICoinProgress>()->AddCoins(10, "test");
    Run(Persistence()->SaveProgress(SaveScope::All));
    EXPECT_EQ(ServerCopy(), spoilt) << "no upload while held";

    whole.Set("Coins", 900);
    whole.Set("MahjongLevel", *whole.Find("MahjongLevel"));
    WriteServerCopy(whole.Dump());
    EXPECT_TRUE(Run(Persistence()->LoadProgress()));
    EXPECT_EQ(Coins(), 900);
    EXPECT_FALSE(ServerPersistenceService::UploadsHeld());
}

TEST_P(CloudSave, ASignInWithoutASessionIsNoSuccessAndTheWipeKeepsTheSealedKeys) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    const std::string token = ConnectionModel::Session->AuthToken();
    EXPECT_NE(Preferences::GetString(NakamaLoginService::AUTH_TOKEN_KEY), token) << "sealed at rest";
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::AUTH_TOKEN_KEY), token);

    Get<ICoinProgress>()->AddCoins(10, "test");
    // Paid for, or owed again, and not yet in the save: the player's whatever account the game goes on with.
    Preferences::SetString(Shop::PurchaseLedger::UngrantedKey, "[paid]");
    Preferences::SetString(ProgressSystem::PurchasesProgress::OwedKey, "[owed]");
    _services->Bind<ServerSafePrefsDeleteService>();
    _services->Resolve<SafePrefsDeleteService>()->DeleteAllPrefsWithExceptions();
    EXPECT_EQ(Preferences::GetString(Shop::PurchaseLedger::UngrantedKey), "[paid]");
    EXPECT_EQ(Preferences::GetString(ProgressSystem::PurchasesProgress::OwedKey), "[owed]");
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::AUTH_TOKEN_KEY), token);
    EXPECT_EQ(Preferences::GetInt(NakamaDeviceLoginService::IS_LOGGED_IN_KEY), 1);
    EXPECT_FALSE(Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY));

    // A stored key that was changed is ignored, not used.
    Preferences::SetString(NakamaLoginService::REFRESH_TOKEN_KEY, "sealed1:00ff");
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::REFRESH_TOKEN_KEY), "");

    ConnectionModel::Session = nullptr;
    _server.reset();
    EXPECT_EQ(SignIn(), LoginServiceResponse::NetworkError) << "no success, and said to be the server out of reach";
    EXPECT_FALSE(ConnectionModel::Session);
}

}
}
