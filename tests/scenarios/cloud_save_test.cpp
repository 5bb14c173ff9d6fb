// The cloud save and the sign-in against the local server, pelagrin-server, started for these tests.
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/features/server/cloud_save.h"
#include "game/progress_fixture.h"
#include "scenarios/local_server.h"

#include <thread>

namespace Pelagrin::Game::Features::ProgressSystem {
namespace {

using namespace Server;
using Platform::Nakama::ServerSettings;

class CloudSave : public ProgressFixture {
protected:
    void SetUp() override {
        AccountFiles::ResetForTests();
        Start();
        auto settings = Make<ServerSettings>();
        settings->Scheme = "http";
        settings->Host = "127.0.0.1";
        settings->Port = _server->Port;
        settings->ServerKey = _server->Key;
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

    static inline std::unique_ptr<Game::LocalServer> _server;
    static void SetUpTestSuite() { _server = std::make_unique<Game::LocalServer>(); }
    static void TearDownTestSuite() { _server.reset(); }
    Ref<Container> _services;
};

TEST_F(CloudSave, TheFirstUploadIsWholeAndOnlyCreatesAndAFailedWritePutsItsRecordsBack) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    EXPECT_EQ(Preferences::GetInt(NakamaDeviceLoginService::IS_LOGGED_IN_KEY), 1);
    Get<ProgressTransactionService>()->ClearTransactions();
    Get<ICoinProgress>()->AddCoins(30, "test");
    Run(Persistence()->SaveProgress(false, false));
    const Json first = Json::Parse(ServerCopy());
    EXPECT_GT(first.Members().size(), 10u) << "a save without a version carries every record, not the one that changed";
    EXPECT_EQ(first.At("Coins").AsInt(), Coins());

    // A device that lost its version may not replace the server's copy: the write only creates, and fails.
    Preferences::DeleteKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
    const std::string before = ServerCopy();
    Get<ICoinProgress>()->AddCoins(70, "test");
    Run(Persistence()->SaveProgress(false, false));
    EXPECT_EQ(ServerCopy(), before);
    EXPECT_TRUE(Get<ProgressTransactionService>()->ComposeTransactions().Contains(Core::Data::ProgressType::Coins))
        << "the records of the failed write wait for the next";

    // A forced save, after a comparison, writes over it; the version then lets partial saves through.
    Run(Persistence()->SaveProgress(true, true));
    EXPECT_EQ(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins());
    Get<ICoinProgress>()->AddCoins(5, "test");
    Run(Persistence()->SaveProgress(false, false));
    EXPECT_EQ(Json::Parse(ServerCopy()).At("Coins").AsInt(), Coins());
    EXPECT_TRUE(Get<ProgressTransactionService>()->ComposeTransactions().empty());
}

TEST_F(CloudSave, AServerCopyThatCannotBeLoadedLeavesTheSaveAndHoldsUploadsUntilALoadSucceeds) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    Run(Persistence()->SaveProgress(true, true));
    Json whole = Json::Parse(ServerCopy());
    const int coins = Coins();
    // The server lays each write over its copy, member by member: a member of the wrong shape spoils the copy.
    for (const std::string copy : {R"({"Coins": "not a record"})", R"({"MahjongLevel": [1, 2]})"}) {
        SCOPED_TRACE(copy);
        WriteServerCopy(copy);
        EXPECT_FALSE(Run(Persistence()->LoadProgress()));
        EXPECT_EQ(Coins(), coins) << "the save on the device is untouched";
        EXPECT_TRUE(ServerPersistenceService::UploadsHeld());
    }
    const std::string spoilt = ServerCopy();
    Get<ICoinProgress>()->AddCoins(10, "test");
    Run(Persistence()->SaveProgress(true, false));
    EXPECT_EQ(ServerCopy(), spoilt) << "no upload while held";

    whole.Set("Coins", 900);
    whole.Set("MahjongLevel", *whole.Find("MahjongLevel"));
    WriteServerCopy(whole.Dump());
    EXPECT_TRUE(Run(Persistence()->LoadProgress()));
    EXPECT_EQ(Coins(), 900);
    EXPECT_FALSE(ServerPersistenceService::UploadsHeld());
}

TEST_F(CloudSave, ASignInWithoutASessionIsNoSuccessAndTheWipeKeepsTheSealedKeys) {
    ASSERT_EQ(SignIn(), LoginServiceResponse::Success);
    const std::string token = ConnectionModel::Session->AuthToken();
    EXPECT_NE(Preferences::GetString(NakamaLoginService::AUTH_TOKEN_KEY), token) << "sealed at rest";
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::AUTH_TOKEN_KEY), token);

    Get<ICoinProgress>()->AddCoins(10, "test");
    _services->Bind<ServerSafePrefsDeleteService>();
    _services->Resolve<SafePrefsDeleteService>()->DeleteAllPrefsWithExceptions();
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::AUTH_TOKEN_KEY), token);
    EXPECT_EQ(Preferences::GetInt(NakamaDeviceLoginService::IS_LOGGED_IN_KEY), 1);
    EXPECT_FALSE(Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY));

    // A stored key that was changed is ignored, not used.
    Preferences::SetString(NakamaLoginService::REFRESH_TOKEN_KEY, "sealed1:00ff");
    EXPECT_EQ(SignInKeys::Get(NakamaLoginService::REFRESH_TOKEN_KEY), "");

    ConnectionModel::Session = nullptr;
    _server->Stop();
    EXPECT_EQ(SignIn(), LoginServiceResponse::NetworkError) << "no success, and said to be the server out of reach";
    EXPECT_FALSE(ConnectionModel::Session);
    _server = std::make_unique<Game::LocalServer>();
}

}
}
