#include "platform/nakama/client.h"
#include "runtime/diagnostics.h"
#include "runtime/loop.h"

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Pelagrin::Platform::Nakama {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// Listens on a free loopback port and answers each connection with the next text; past the last it takes the
/// connection and says nothing.
class CannedServer {
public:
    explicit CannedServer(std::vector<std::string> answers) {
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(_socket, reinterpret_cast<sockaddr*>(&address), size), 0);
        listen(_socket, 8);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        _thread = std::thread([this, answers] {
            for (const std::string& answer : answers) {
                const int client = accept(_socket, nullptr, nullptr);
                if (client < 0)
                    return;
                std::string request;
                std::array<char, 4096> chunk{};
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t count = recv(client, chunk.data(), chunk.size(), 0);
                    if (count <= 0)
                        break;
                    request.append(chunk.data(), count);
                }
                Requests.push_back(request);
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                close(client);
            }
        });
    }

    ~CannedServer() {
        shutdown(_socket, SHUT_RDWR);
        _thread.join();
        close(_socket);
    }

    int Port = 0;
    std::vector<std::string> Requests;

private:
    int _socket = socket(AF_INET, SOCK_STREAM, 0);
    std::thread _thread;
};

std::string Answer(int status, std::string_view body) {
    return fmt::format("HTTP/1.1 {} X\r\nContent-Type: application/json\r\nContent-Length: {}\r\nConnection: close"
                       "\r\n\r\n{}",
                       status, body.size(), body);
}

class RecordingLogger final : public ILogger {
public:
    void DebugFormat(std::string_view text) override { Lines.emplace_back(text); }
    void InfoFormat(std::string_view text) override { Lines.emplace_back(text); }
    void WarnFormat(std::string_view text) override { Lines.emplace_back(text); }
    void ErrorFormat(std::string_view text) override { Lines.emplace_back(text); }

    std::vector<std::string> Lines;
};

class NakamaClientTest : public testing::Test {
protected:
    Ref<Client> ClientFor(int port) {
        ServerSettings settings;
        settings.Scheme = "http";
        settings.Host = "127.0.0.1";
        settings.Port = port;
        settings.ServerKey = "secret-key";
        settings.TimeoutSeconds = 5;
        auto client = Make<Client>(settings, _logger);
        client->GlobalRetryConfiguration = {.BaseDelayMilliseconds = 10, .MaxRetries = 1};
        return client;
    }

    template <class T>
    static T Await(const Task<T>& task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
            Loop::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.Result();
    }

    static int FreePort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        close(probe);
        return ntohs(address.sin_port);
    }

    Ref<RecordingLogger> _logger = Make<RecordingLogger>();
    Ref<Session> _session = Make<Session>("eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiJ1MSIsImV4cCI6NDEwMjQ0NDgwMH0.c2ln", "");
};

TEST_F(NakamaClientTest, ARefusalCarriesTheServersCodeAndNoSecretReachesTheLog) {
    CannedServer server({Answer(409, R"({"code": 6, "message": "Device ID is already in use."})"),
                         Answer(200, R"({"acks": [{"collection": "c", "key": "k", "version": "v2"}]})")});
    auto client = ClientFor(server.Port);

    try {
        Await(client->LinkDevice(_session, "device-1"));
        FAIL() << "The link should have been refused";
    } catch (const ServerError& error) {
        EXPECT_EQ(error.Code(), 6);
        EXPECT_EQ(error.HttpStatus(), 409);
        EXPECT_EQ(error.Message(), "Device ID is already in use.");
    }
    const auto acks = Await(client->WriteStorageObjects(_session, {{.Collection = "c", .Key = "k", .Value = "{}"}}));
    ASSERT_EQ(acks.size(), 1);
    EXPECT_EQ(acks[0].Version, "v2");

    ASSERT_EQ(server.Requests.size(), 2);
    EXPECT_THAT(server.Requests[0], HasSubstr("POST /v2/account/link/device HTTP/1.1"));
    EXPECT_THAT(server.Requests[0], HasSubstr("Authorization: Bearer " + _session->AuthToken()));
    EXPECT_THAT(server.Requests[1], HasSubstr("PUT /v2/storage HTTP/1.1"));
    for (const std::string& line : _logger->Lines)
        EXPECT_THAT(line, AllOf(Not(HasSubstr(_session->AuthToken())), Not(HasSubstr("device-1")))) << line;
}

TEST_F(NakamaClientTest, NoAnswerIsTriedAgainAndThenFailsAsAConnectionError) {
    auto client = ClientFor(FreePort());
    EXPECT_THROW(Await(client->AuthenticateDevice("device-1")), ConnectionError);
    EXPECT_THAT(_logger->Lines, Contains(HasSubstr("trying again in 10 ms")));
    for (const std::string& line : _logger->Lines)
        EXPECT_THAT(line, AllOf(Not(HasSubstr("secret-key")), Not(HasSubstr("c2VjcmV0LWtleT")))) << line;
}

TEST_F(NakamaClientTest, UnavailableIsRetriedButARefusalIsNot) {
    CannedServer unavailable({Answer(503, "busy"), Answer(200, R"({"id": "x", "payload": "{\"ok\":true}"})")});
    const RpcResult result = Await(ClientFor(unavailable.Port)->Rpc(_session, "x", "{}"));
    EXPECT_EQ(result.Payload, R"({"ok":true})");

    CannedServer refusing({Answer(401, R"({"code": 16, "message": "Auth token invalid"})"), Answer(200, "{}")});
    try {
        Await(ClientFor(refusing.Port)->GetAccount(_session));
        FAIL() << "The call should have been refused";
    } catch (const ServerError& error) {
        EXPECT_TRUE(error.Is(StatusCode::Unauthenticated));
    }
    EXPECT_EQ(refusing.Requests.size(), 1);
}

TEST_F(NakamaClientTest, ACancelledCallEndsAtOnceAndATimeOutEndsInTime) {
    CannedServer silent({});
    auto client = ClientFor(silent.Port);
    CancellationSource cancellation;
    const Task<Account> account = client->GetAccount(_session, cancellation.Token());
    Loop::RunFrame();
    EXPECT_FALSE(account.IsDone());
    cancellation.Cancel();
    EXPECT_THROW(Await(account), OperationCancelled);

    client->GlobalRetryConfiguration.MaxRetries = 0;
    ServerSettings quick;
    quick.Scheme = "http";
    quick.Host = "127.0.0.1";
    quick.Port = silent.Port;
    quick.TimeoutSeconds = 0.2f;
    const auto started = std::chrono::steady_clock::now();
    auto impatient = Make<Client>(quick);
    impatient->GlobalRetryConfiguration.MaxRetries = 0;
    EXPECT_THROW(Await(impatient->GetAccount(_session)), ConnectionError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST(NakamaSettings, TheShippedFileNamesTheLocalServerAndBadSettingsAreRefused) {
    const auto settings = ServerSettings::Load();
    EXPECT_EQ(settings->Address(), "http://127.0.0.1:7350");
    EXPECT_EQ(settings->ServerKey, "defaultkey");

    ServerSettings bad;
    bad.Scheme = "http";
    bad.Port = 7350;
    for (const std::string host : {"", "evil.com/path", "a@b", "a b"}) {
        bad.Host = host;
        EXPECT_THROW(bad.Check(), std::invalid_argument) << host;
    }
    bad.Host = "example.com";
    bad.Scheme = "ftp";
    EXPECT_THROW(bad.Check(), std::invalid_argument);
    bad.Scheme = "https";
    bad.Port = 70000;
    EXPECT_THROW(bad.Check(), std::invalid_argument);
    bad.Port = 443;
    EXPECT_NO_THROW(bad.Check());
}

}
}
