// The client against each game server, started for these tests: the local one, pelagrin-server, on a free port, and a
// real Nakama when `NAKAMA` names one.
#include "base64_url.h"
#include "platform/nakama/client.h"
#include "runtime/files.h"
#include "runtime/json.h"
#include "runtime/loop.h"
#include "support/nakama_server.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. LocalServer passes it on so that the server
// inherits the environment of the tests.
extern char** environ;

namespace Pelagrin::Platform::Nakama {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Not;

// The port in the address is left at zero, so bind lets the kernel choose one and getsockname
// reads which it was. Closing the probe releases the port for the server, and ntohs turns the
// number into host order.
int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

// True once something accepts a TCP connection on this loopback port. The probe sends nothing and
// is closed at once, so it can be repeated while the server starts.
bool Answers(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    const bool isOpen = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return isOpen;
}

/// The server, beside this test program, with a data folder of its own for as long as it runs.
class LocalServer {
public:
    // The link in /proc leads to the running test program, so the server is found whatever the
    // working directory is.
    static std::filesystem::path Program() {
        return std::filesystem::canonical("/proc/self/exe").parent_path() / "pelagrin-server";
    }

    LocalServer() {
        const std::string program = Program().string();
        if (!std::filesystem::exists(program))
            throw std::runtime_error(program + " is not built");
        const std::string port = std::to_string(Port);
        const std::string data = (_folder / "data").string();
        const std::filesystem::path modules = _folder / "modules";
        std::filesystem::create_directories(_folder / "data");
        std::filesystem::create_directories(modules);
        // The modules are copied so that the test module can be added to this server's own folder,
        // leaving the shared one as it is.
        for (const auto& module : std::filesystem::directory_iterator(Program().parent_path() / ".." / "modules"))
            std::filesystem::copy_file(module.path(), modules / module.path().filename());
        Files::WriteText(modules / "client_test.lua", TestModule);
        std::vector<std::string> arguments{
            program,     "--port",         port,           "--data", data,
            "--modules", modules.string(), "--server-key", Key,      "--accept-test-identities"};
        // posix_spawn wants mutable char pointers with a null pointer at the end. These point into
        // the strings of arguments, which therefore must not change or go away before the spawn.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number, zero meaning success. Success says only that the
        // process was made, not that it listens yet, which is why the loop below follows.
        if (posix_spawn(&_process, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("Could not start " + program);
        // Polls every 20 ms for up to 20 seconds, so a test never talks to a server that has not
        // opened its port. The steady clock keeps the limit right if the system time changes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Answers(Port)) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("The local server did not start listening");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The order matters: waiting after the signal reaps the process and makes sure that it no
    // longer writes to the folder when the folder is removed.
    ~LocalServer() {
        kill(_process, SIGTERM);
        waitpid(_process, nullptr, 0);
        std::filesystem::remove_all(_folder);
    }

    // Chosen while the members are initialized, before the constructor body passes it to the
    // server, and constant afterwards because clients connect to it.
    const int Port = FreePort();
    const std::string Key = "test-server-key";

private:
    /// Beside the game's module, one that sends what only an operator would: a notification that is kept.
public:
    // Both kinds of server get this module. The notification goes to the caller with code 1, five
    // coins and the persistent flag set, and the socket test expects exactly these values back.
    static constexpr std::string_view TestModule = R"(
local nk = require("nakama")
nk.register_rpc(function(context, payload)
  nk.notification_send(context.user_id, "Compensation", { coins = 5 }, 1, nil, true)
  return "{}"
end, "test_send_kept_notification")
)";

    // The process id keeps test programs that run side by side apart. Two servers within one
    // process would share the folder, so there should be only one at a time, as the fixture
    // arranges.
    std::filesystem::path _folder =
        std::filesystem::temp_directory_path() / ("pelagrin-client-test-" + std::to_string(getpid()));
    pid_t _process = 0;
};

/// What the game's stand-in sign-in dialog gives: an unsigned identity token, which only a server started to accept
/// test identities takes.
std::string TestIdentityToken(std::string_view subject) {
    // The token ends in a dot because its signature is empty. It holds no time or random part, so
    // the same subject always gives the same token and stands for the same Google identity.
    return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." +
           Base64Url(Json::Object({{"sub", subject}, {"iss", "https://accounts.google.com"}}).Dump()) + ".";
}

// The test parameter: every test of the fixture runs once for each kind.
enum class ServerKind { Local, Nakama };

// Runs each test against a shared server. SetUp starts the server on first use, and tests keep
// apart by signing in with new device ids instead of restarting it. Calls return tasks, which
// Await completes by running the loop on the test's own thread.
class NakamaServerTest : public testing::TestWithParam<ServerKind> {
protected:
    /// One server of each kind for all the tests, started by the first that needs it.
    struct Server {
        std::unique_ptr<LocalServer> Local;
        std::unique_ptr<NakamaServer> Nakama;
        Files::TemporaryFolder Modules;
        // Why the start failed, or empty. It is kept so that later tests fail at once with the
        // same reason instead of waiting through another start.
        std::string Error;
    };

    // Destroys the servers when the last test of the suite is done, which stops the local process,
    // instead of leaving that to the destruction of static objects.
    static void TearDownTestSuite() { _servers.clear(); }

    void SetUp() override {
        // The lookup creates the entry if there is none, so Port and Key can use at() afterwards.
        Server& server = _servers[GetParam()];
        // Checked before anything is started. A skip in SetUp also keeps the test body from
        // running.
        if (GetParam() == ServerKind::Nakama && !NakamaServer::Program())
            GTEST_SKIP() << "NAKAMA is not set, so there is no real Nakama to run on";
        // True only for the first test of this kind: later ones find either a running server or
        // the recorded error.
        if (!server.Local && !server.Nakama && server.Error.empty()) {
            try {
                if (GetParam() == ServerKind::Local) {
                    server.Local = std::make_unique<LocalServer>();
                } else {
                    Files::WriteText(server.Modules.Path() / "client_test.lua", LocalServer::TestModule);
                    server.Nakama = std::make_unique<NakamaServer>(std::vector{server.Modules.Path()});
                }
            } catch (const std::exception& error) {
                server.Error = error.what();
            }
        }
        // A fatal failure in SetUp keeps the test body from running, so no test uses a server that
        // is not there.
        if (!server.Error.empty())
            FAIL() << server.Error;
    }

    // Valid only after SetUp has succeeded, when exactly one of the two pointers is set.
    static int Port() {
        const Server& server = _servers.at(GetParam());
        return server.Local ? server.Local->Port : server.Nakama->Port;
    }
    static std::string Key() {
        const Server& server = _servers.at(GetParam());
        return server.Local ? server.Local->Key : server.Nakama->Key;
    }
    /// Nakama checks Google's signature on an identity token, with keys it cannot fetch here.
    static bool TakesTestIdentities() { return GetParam() == ServerKind::Local; }

    /// A game profile of its own: a client and a device id.
    static Ref<Client> NewClient() {
        ServerSettings settings;
        settings.Scheme = "http";
        settings.Host = "127.0.0.1";
        settings.Port = Port();
        settings.ServerKey = Key();
        return Make<Client>(settings);
    }

    template <class T>
    static T Await(const Task<T>& task) {
        // Runs loop frames until the task is done or 30 seconds have passed, with a short sleep so
        // that the wait does not spin. A refused call surfaces as an exception from Result, which
        // CodeOf relies on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
            Loop::RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return task.Result();
    }

    /// The code of the server's refusal, or 0 when the call succeeded.
    template <class T>
    static int CodeOf(const Task<T>& task) {
        // Only a refusal by the server becomes a number. Any other exception, such as one for a
        // failed connection, passes through and fails the test.
        try {
            Await(task);
            return 0;
        } catch (const ServerError& error) {
            return error.Code();
        }
    }

    static std::string NewDeviceId() {
        // The process id separates programs, the counter separates calls, and the ticks separate
        // runs that happen to get the same process id. A new id means a new account, with no saves
        // from other tests.
        static int count = 0;
        return fmt::format("device-{}-{}-{}", getpid(), ++count, DateTime::UtcNow().Ticks());
    }

    // Static because GoogleTest makes a new fixture object for every test, while the servers have
    // to outlast them.
    static inline std::map<ServerKind, Server> _servers;
};

// The first argument is empty, so the suite name gets no prefix. The lambda replaces the index in
// test names, giving LocalServer or Nakama in place of 0 or 1.
INSTANTIATE_TEST_SUITE_P(, NakamaServerTest, testing::Values(ServerKind::Local, ServerKind::Nakama),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return std::string(info.param == ServerKind::Local ? "LocalServer" : "Nakama");
                         });

TEST_P(NakamaServerTest, DeviceSignInRefreshAndAccount) {
    auto client = NewClient();
    const std::string device = NewDeviceId();

    // An unknown device without create is refused with code 5, and no account is left behind: the
    // next sign-in still reports a created one.
    EXPECT_EQ(CodeOf(client->AuthenticateDevice(device, {}, false)), 5);
    const auto session = Await(client->AuthenticateDevice(device, {}, true, {{"GameVersion", "1.0.0"}}));
    EXPECT_TRUE(session->Created());
    EXPECT_FALSE(session->UserId().empty());
    EXPECT_EQ(session->Vars(), (Variables{{"GameVersion", "1.0.0"}}));
    EXPECT_FALSE(session->IsExpired());

    // The same device now signs in without create, because the account exists, and gets the same
    // user id.
    const auto again = Await(client->AuthenticateDevice(device, {}, false));
    EXPECT_FALSE(again->Created());
    EXPECT_EQ(again->UserId(), session->UserId());

    // The refresh renews the session it is given.
    const auto refreshed = Await(client->SessionRefresh(session));
    EXPECT_EQ(refreshed.Get(), session.Get());
    EXPECT_EQ(refreshed->UserId(), again->UserId());

    // Only these three fields are sent. They are read back through a separate call, so the values
    // come from the server.
    Await(client->UpdateAccount(session, {.DisplayName = "Ann", .LangTag = "en", .Location = "1.0.0"}));
    const Account account = Await(client->GetAccount(session));
    ASSERT_TRUE(account.User);
    EXPECT_EQ(account.User->Id, session->UserId());
    EXPECT_EQ(account.User->DisplayName, "Ann");
    EXPECT_EQ(account.User->Location, "1.0.0");
    EXPECT_THAT(account.Devices, ElementsAre(Field(&AccountDevice::Id, device)));

    // A token with a signature the server did not make, and a wrong server key, are refused as unauthenticated.
    std::string forged = session->AuthToken();
    // The first letter of the signature carries six whole bits of it (the last may carry only padding).
    char& letter = forged[forged.rfind('.') + 1];
    // "A" becomes "B" and anything else becomes "A", so the letter always changes and stays a
    // valid base64url character.
    letter = letter == 'A' ? 'B' : 'A';
    // Restore reads the claims without checking the signature, so the forged token gets through
    // the client and it is the server that answers 16.
    EXPECT_EQ(CodeOf(client->GetAccount(Session::Restore(forged, session->RefreshToken()))), 16);
    ServerSettings wrongKey;
    wrongKey.Scheme = "http";
    wrongKey.Host = "127.0.0.1";
    wrongKey.Port = Port();
    wrongKey.ServerKey = "not-the-key";
    // The device already has an account by now, so the wrong key is the only reason left for a
    // refusal.
    EXPECT_EQ(CodeOf(Make<Client>(wrongKey)->AuthenticateDevice(device)), 16);

    Await(client->SessionLogout(session));
    // The session object still holds its refresh token after the logout, but the server no longer
    // takes it.
    EXPECT_EQ(CodeOf(client->SessionRefresh(session)), 16);
}

TEST_P(NakamaServerTest, StorageVersionsConflictsReadListAndDelete) {
    auto client = NewClient();
    const auto session = Await(client->AuthenticateDevice(NewDeviceId()));
    // The version decides what a write requires: "*" that nothing is stored yet, a version text
    // that this version is still the current one, and an empty text nothing at all.
    const auto write = [&](std::string value, std::string version) {
        return client->WriteStorageObjects(
            session, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = value, .Version = version}});
    };

    const auto first = Await(write(R"({"Coins": 1})", "*"));
    ASSERT_EQ(first.size(), 1);
    EXPECT_FALSE(first[0].Version.empty());
    EXPECT_EQ(CodeOf(write(R"({"Coins": 2})", "*")), 3) << "only where nothing is stored";
    const auto second = Await(write(R"({"Coins": 3})", first[0].Version));
    EXPECT_NE(second[0].Version, first[0].Version);
    // The write of 3 coins replaced the first version, so a write that still names it is refused
    // and the stored value stays at 3.
    EXPECT_EQ(CodeOf(write(R"({"Coins": 4})", first[0].Version)), 3) << "over a version that has gone";
    // Without a version the write goes through unchecked. The read below must find 5, which also
    // shows that the refused writes of 2 and 4 left no trace.
    const auto third = Await(write(R"({"Coins": 5})", ""));

    const auto objects =
        Await(client->ReadStorageObjects(session, {{"MainProgress", "PlayerProgress", session->UserId()}}));
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(Json::Parse(objects[0].Value).At("Coins").AsInt(), 5);
    EXPECT_EQ(objects[0].Version, third[0].Version);
    EXPECT_EQ(objects[0].UserId, session->UserId());
    // The write named no permissions, so these are the defaults, 1 for both.
    EXPECT_EQ(objects[0].PermissionRead, 1);
    EXPECT_EQ(objects[0].PermissionWrite, 1);

    Await(client->WriteStorageObjects(session, {{.Collection = "MainProgress", .Key = "Extra", .Value = "{}"}}));
    const StorageObjectList list = Await(client->ListStorageObjects(session, "MainProgress", session->UserId(), 10));
    // Checked one by one with Contains, so the test does not depend on the order of the listing.
    EXPECT_THAT(list.Objects, Contains(Field(&StorageObject::Key, "PlayerProgress")));
    EXPECT_THAT(list.Objects, Contains(Field(&StorageObject::Key, "Extra")));

    // A delete checks the version as a write does. The refused one must leave the object in place,
    // or the next delete, with the current version, would have nothing to remove.
    EXPECT_EQ(CodeOf(client->DeleteStorageObjects(session, {{"MainProgress", "PlayerProgress", first[0].Version}})), 3);
    Await(client->DeleteStorageObjects(session, {{"MainProgress", "PlayerProgress", third[0].Version}}));
    // Reading an object that does not exist gives an empty list, not an error.
    EXPECT_THAT(Await(client->ReadStorageObjects(session, {{"MainProgress", "PlayerProgress", session->UserId()}})),
                IsEmpty());
}

TEST_P(NakamaServerTest, RemoteProceduresNotificationsAndTheSocket) {
    auto client = NewClient();
    const auto session = Await(client->AuthenticateDevice(NewDeviceId()));

    const auto socket = client->NewSocket();
    std::vector<Notification> pushed;
    // Subscribed before the connection is made, so no early notification is missed. The callback
    // holds a reference to the list.
    socket->ReceivedNotification.Subscribe(Callback<const Notification&>::Unowned(
        [&](const Notification& notification) { pushed.push_back(notification); }));
    Await(socket->Connect(session));
    EXPECT_TRUE(socket->IsConnected());

    const std::string objectId = Json::Object({{"Collection", "MainProgress"},
                                               {"Key", "PlayerProgress"},
                                               {"Version", nullptr},
                                               {"UserId", session->UserId()}})
                                     .Dump();
    // The server tells every socket of the account that one connected; that notice is not kept.
    Await(client->Rpc(session, "send_player_connected_notification", objectId));
    // One limit of ten seconds for both waits below. The notifications reach the list while the
    // loop runs frames, so the waits have to keep running them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pushed.empty() && std::chrono::steady_clock::now() < deadline)
        Loop::RunFrame();
    ASSERT_THAT(pushed, ElementsAre(Field(&Notification::Code, 6))) << "The socket received no notification";
    EXPECT_FALSE(pushed[0].Persistent);

    // A kept one arrives on the socket too, and stays listed until it is deleted.
    Await(client->Rpc(session, "test_send_kept_notification", "{}"));
    // The first notification is still in the list, so the wait is for a second one.
    while (pushed.size() < 2 && std::chrono::steady_clock::now() < deadline)
        Loop::RunFrame();
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_TRUE(pushed[1].Persistent);
    const NotificationList listed = Await(client->ListNotifications(session, 100));
    // Exactly one entry: the kept notification is listed, and the earlier one, which was not kept,
    // is absent.
    ASSERT_THAT(listed.Notifications, ElementsAre(Field(&Notification::Id, pushed[1].Id)));
    EXPECT_EQ(listed.Notifications[0].Code, 1);
    // The content is JSON text made from the Lua table of the test module, so it is parsed before
    // the coins are read.
    EXPECT_EQ(Json::Parse(listed.Notifications[0].Content).At("coins").AsInt(), 5);
    Await(client->DeleteNotifications(session, {pushed[1].Id}));
    EXPECT_THAT(Await(client->ListNotifications(session, 100)).Notifications, IsEmpty());

    const std::string ids =
        Json::Object({{"object_ids", Json::Array({Json::Object({{"collection", "MainProgress"},
                                                                {"key", "PlayerProgress"},
                                                                {"user_id", session->UserId()}})})}})
            .Dump();
    const RpcResult summary = Await(client->Rpc(session, "read_storage_info_objects", ids));
    // Only the shape of the answer is checked here, with the payload printed if it is not an
    // array.
    EXPECT_TRUE(Json::Parse(summary.Payload).IsArray()) << summary.Payload;
    EXPECT_EQ(CodeOf(client->Rpc(session, "no_such_procedure", "{}")), 5);

    bool closed = false;
    // Subscribed before Close, and checked right after it without running further frames, so the
    // event must have fired by the time the close completes.
    socket->Closed.Subscribe(Callback<const std::string&>::Unowned([&](const std::string&) { closed = true; }));
    Await(socket->Close());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(socket->IsConnected());
}

TEST_P(NakamaServerTest, AnIdentityThatAnotherAccountOwnsCannotBeLinked) {
    if (!TakesTestIdentities())
        GTEST_SKIP() << "Nakama takes no unsigned Google identity";
    auto client = NewClient();
    const std::string owned = NewDeviceId();
    Await(client->AuthenticateDevice(owned));
    const auto other = Await(client->AuthenticateDevice(NewDeviceId()));
    // The device belongs to the first account, so linking it to another is refused with code 6.
    EXPECT_EQ(CodeOf(client->LinkDevice(other, owned)), 6);

    const std::string google = TestIdentityToken("google-" + NewDeviceId());
    Await(client->LinkGoogle(other, google));
    const auto third = Await(client->AuthenticateDevice(NewDeviceId()));
    EXPECT_EQ(CodeOf(client->LinkGoogle(third, google)), 6);

    // Unlinking frees the identity: the link that was refused with 6 a moment ago now succeeds.
    // Await would throw if either call were refused.
    Await(client->UnlinkGoogle(other, google));
    Await(client->LinkGoogle(third, google));
}

TEST_P(NakamaServerTest, TwoProfilesShareASaveOnceBothSignInToOneAccount) {
    if (!TakesTestIdentities())
        GTEST_SKIP() << "Nakama takes no unsigned Google identity";
    // Two separate clients, like two installations of the game, so whatever one of them knows
    // about the other must have passed through the server.
    auto profileA = NewClient();
    auto profileB = NewClient();
    const std::string google = TestIdentityToken("google-" + NewDeviceId());

    const auto ann = Await(profileA->AuthenticateDevice(NewDeviceId()));
    // The link has to come before the second profile signs in, because that sign-in does not
    // create an account and depends on finding this one.
    Await(profileA->LinkGoogle(ann, google));
    Await(profileA->WriteStorageObjects(
        ann, {{.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"MahjongLevel": 42})"}}));

    // The second profile starts with an account of its own, then signs in with the same Google identity.
    const std::string deviceB = NewDeviceId();
    const auto guest = Await(profileB->AuthenticateDevice(deviceB));
    EXPECT_NE(guest->UserId(), ann->UserId());
    EXPECT_THAT(Await(profileB->ReadStorageObjects(guest, {{"MainProgress", "PlayerProgress", guest->UserId()}})),
                IsEmpty());
    // With create false the server can only find the account that already has this identity, so
    // the profile moves from its guest account to Ann's.
    const auto same = Await(profileB->AuthenticateGoogle(google, {}, false));
    EXPECT_EQ(same->UserId(), ann->UserId());

    // Read through the second client with the session it just received, so the level of 42 written
    // by the first client comes from the shared account.
    const auto objects =
        Await(profileB->ReadStorageObjects(same, {{"MainProgress", "PlayerProgress", same->UserId()}}));
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(Json::Parse(objects[0].Value).At("MahjongLevel").AsInt(), 42);
}

}
}
