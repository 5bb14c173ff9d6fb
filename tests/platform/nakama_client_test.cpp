/*
 * Tests the client's calls and its socket against small servers on the loopback that run in
 * threads of their own. A test starts a server with prepared answers, makes a client for its port
 * and runs frames in Await until the call ends. It then looks at the result, at what the server
 * received and at the recorded log. The themes are which failures are tried again, how long a
 * silent server may hold up a call, how refusals become errors with the server's code, and that
 * tokens and keys stay out of the log.
 */
#include "platform/nakama/client.h"
#include "runtime/diagnostics.h"
#include "runtime/loop.h"
#include "support/slow_servers.h"

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Pelagrin::Platform::Nakama {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// The head of a request and as much of its body as it announces.
std::string ReadRequest(int client) {
    std::string request;
    std::array<char, 4096> chunk{};
    // The request is whole once the blank line has come and as many bytes follow as announced.
    // With the blank line at 100 and a length of 5, that is 100 + 4 + 5 = 109 bytes.
    const auto isWhole = [&] {
        const size_t head = request.find("\r\n\r\n");
        if (head == std::string::npos)
            return false;
        // Looked up only after the head is complete, so the number cannot be cut in half by a
        // chunk's end. Without this header the body counts as empty. The 16 skips the header's
        // name, colon and space.
        const size_t length = request.find("Content-Length: ");
        const size_t body = length == std::string::npos ? 0 : std::stoul(request.substr(length + 16));
        return request.size() >= head + 4 + body;
    };
    while (!isWhole()) {
        const ssize_t count = recv(client, chunk.data(), chunk.size(), 0);
        // The client has hung up or the read failed, so the caller gets as much as has arrived.
        if (count <= 0)
            break;
        request.append(chunk.data(), count);
    }
    return request;
}

/// Ends the connection once the client has let go, so that what was sent is never cut off by a reset.
void CloseGracefully(int client) {
    // Closing just the sending side tells the client that the answer is over, while its own bytes
    // can still be read.
    shutdown(client, SHUT_WR);
    // Each read waits at most five seconds, so a client that never hangs up cannot block the
    // server's thread and with it the destructor's join.
    timeval patience{.tv_sec = 5};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::array<char, 4096> chunk{};
    // What the client still sends is read and dropped, as closing a socket with unread bytes can
    // reset the connection.
    while (recv(client, chunk.data(), chunk.size(), 0) > 0) {
    }
    close(client);
}

/// Listens on a free loopback port and answers each connection with the next text; past the last it takes the
/// connection and says nothing.
class CannedServer {
public:
    // The port is left at zero, so the system picks a free one, which getsockname reads back.
    // Servers can thus run side by side, as in the test that has two of them.
    explicit CannedServer(std::vector<std::string> answers) {
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(_socket, reinterpret_cast<sockaddr*>(&address), size), 0);
        // From here on the system itself completes connections and queues them. That is why a
        // server without answers, whose thread ends at once, still looks to a client like one that
        // accepts and stays silent.
        listen(_socket, 8);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        // The thread gets its own copy of the answers, since the argument does not outlive the
        // constructor.
        _thread = std::thread([this, answers] {
            for (const std::string& answer : answers) {
                const int client = accept(_socket, nullptr, nullptr);
                // The destructor's shutdown ends a waiting accept with an error. This happens when
                // answers are left over, as in the test where a refusal must not be tried again.
                if (client < 0)
                    return;
                // The request is noted before the answer leaves, so a test that has received the
                // answer finds the request in the list.
                Requests.push_back(ReadRequest(client));
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                CloseGracefully(client);
            }
        });
    }

    ~CannedServer() {
        // The order matters: the shutdown frees the thread from accept, join waits for it to
        // finish, and only then is the socket's number given back.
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
    // The length is counted from the body, so the two cannot disagree. "Connection: close" makes
    // the client connect anew for its next request, which CannedServer needs because it serves one
    // request per connection.
    return fmt::format("HTTP/1.1 {} X\r\nContent-Type: application/json\r\nContent-Length: {}\r\nConnection: close"
                       "\r\n\r\n{}",
                       status, body.size(), body);
}

/// Takes one WebSocket connection, answers its upgrade, sends each text as a frame and then closes, or refuses the
/// upgrade with the given status.
class CannedSocketServer {
public:
    // A refusal of 0 accepts the upgrade and sends the messages; otherwise it is the HTTP status
    // to refuse with, and the messages are not used.
    CannedSocketServer(std::vector<std::string> messages, int refusal = 0) {
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(_socket, reinterpret_cast<sockaddr*>(&address), size), 0);
        listen(_socket, 1);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        _thread = std::thread([this, messages, refusal] {
            const int client = accept(_socket, nullptr, nullptr);
            if (client < 0)
                return;
            const std::string request = ReadRequest(client);
            // Skips the four characters of "GET " and takes the text up to the next space, which
            // is the path with its query. It is set before the answer is sent, so it can be read
            // once Connect has ended.
            Target = request.substr(4, request.find(' ', 4) - 4);
            std::string answer;
            if (refusal) {
                answer = Answer(refusal, R"({"code": 16, "message": "Auth token invalid"})");
            } else {
                // The 19 is the length of the header's name with its colon and space; the key runs
                // from there to the end of the line.
                const size_t keyAt = request.find("Sec-WebSocket-Key: ") + 19;
                const std::string key = request.substr(keyAt, request.find("\r\n", keyAt) - keyAt);
                answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Accept: " +
                         Accept(key) + "\r\n\r\n";
                // The frames are appended to the upgrade answer and leave in the same send, so the
                // client may find messages behind the head it has just read and must not lose
                // them.
                for (const std::string& message : messages)
                    answer += Frame(0x81, message);
                // 0x88 marks a final close frame, as 0x81 marks a final text frame. Its two bytes
                // are the closing code, high byte first: 0x03E8 is 1000, a normal closure.
                answer += Frame(0x88, std::string("\x03\xE8", 2));
            }
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            CloseGracefully(client);
        });
    }

    ~CannedSocketServer() {
        shutdown(_socket, SHUT_RDWR);
        _thread.join();
        close(_socket);
    }

    int Port = 0;
    std::string Target;

private:
    static std::string Accept(const std::string& key) {
        // The WebSocket standard fixes this text. The server proves that it understood the upgrade
        // by returning the SHA-1 of key and text in base64.
        const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
        SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
        // The 20 bytes of the digest become 28 characters. EVP_EncodeBlock adds a terminating
        // zero, on which the conversion to a string below relies.
        std::array<unsigned char, 64> encoded{};
        EVP_EncodeBlock(encoded.data(), digest.data(), digest.size());
        return reinterpret_cast<const char*>(encoded.data());
    }

    // Builds an unmasked frame, as a server sends it. Payloads may have up to 65535 bytes, since
    // the longest form of the length is not written.
    static std::string Frame(unsigned char head, const std::string& payload) {
        std::string frame(1, static_cast<char>(head));
        if (payload.size() < 126) {
            frame += static_cast<char>(payload.size());
        } else {
            // 126 announces that the real length follows in two bytes, high byte first. A payload
            // of 300 bytes is written as 126, 1, 44, because 1 * 256 + 44 = 300.
            frame += static_cast<char>(126);
            frame += static_cast<char>(payload.size() >> 8);
            frame += static_cast<char>(payload.size() & 0xFF);
        }
        return frame + payload;
    }

    int _socket = socket(AF_INET, SOCK_STREAM, 0);
    std::thread _thread;
};

// Puts the lines of all four levels into one list, so that a search for a leaked secret covers
// debug output as well as errors.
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
        // One further try after 10 ms keeps the tests quick and still tells a call that is tried
        // again from one that is not.
        client->GlobalRetryConfiguration = {.BaseDelayMilliseconds = 10, .MaxRetries = 1};
        return client;
    }

    template <class T>
    static T Await(const Task<T>& task) {
        // The limit is far above the client's own time-out of five seconds, so a call normally
        // ends by itself first.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
            // The task moves on as frames are run on this thread; the short sleep leaves the
            // server's thread time to work.
            Loop::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed task throws its error here, which is what the tests that expect an exception
        // catch.
        return task.Result();
    }

    Ref<RecordingLogger> _logger = Make<RecordingLogger>();
    Ref<Session> _session = Make<Session>("eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiJ1MSIsImV4cCI6NDEwMjQ0NDgwMH0.c2ln", "");
};

TEST_F(NakamaClientTest, ARefusalCarriesTheServersCodeAndNoSecretReachesTheLog) {
    // One answer for each of the two calls. If the 409 were tried again, the second try would take
    // the answer meant for the storage call, and the second request below would not be the PUT.
    CannedServer server({Answer(409, R"({"code": 6, "message": "Device ID is already in use."})"),
                         Answer(200, R"({"acks": [{"collection": "c", "key": "k", "version": "v2"}]})")});
    auto client = ClientFor(server.Port);

    try {
        Await(client->LinkDevice(_session, "device-1"));
        FAIL() << "The link should have been refused";
    } catch (const ServerError& error) {
        // The code comes from the JSON body and the status from the HTTP head, so both have to be
        // carried over.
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
    // Nothing listens on this port, so each try fails without an answer.
    auto client = ClientFor(UnusedLoopbackPort());
    EXPECT_THROW(Await(client->AuthenticateDevice("device-1")), ConnectionError);
    EXPECT_THAT(_logger->Lines, Contains(HasSubstr("trying again in 10 ms")));
    for (const std::string& line : _logger->Lines)
        EXPECT_THAT(line, AllOf(Not(HasSubstr("secret-key")), Not(HasSubstr("c2VjcmV0LWtleT")))) << line;
}

TEST_F(NakamaClientTest, UnavailableIsRetriedButARefusalIsNot) {
    CannedServer unavailable({Answer(503, "busy"), Answer(200, R"({"id": "x", "payload": "{\"ok\":true}"})")});
    // The client is a temporary, but it lives to the end of the whole expression and so until
    // Await has returned.
    const RpcResult result = Await(ClientFor(unavailable.Port)->Rpc(_session, "x", "{}"));
    // The payload travels as a JSON string inside JSON, so its escaped quotes have to be resolved
    // once.
    EXPECT_EQ(result.Payload, R"({"ok":true})");

    // The second answer would make a repeated call succeed. The exception and the single request
    // together show that it was never fetched.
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
    // With no answers the connection is made but nothing ever comes back, so the call can end only
    // by cancelling or by time-out.
    CannedServer silent({});
    auto client = ClientFor(silent.Port);
    CancellationSource cancellation;
    const Task<Account> account = client->GetAccount(_session, cancellation.Token());
    // One frame lets the call get under way, so that the cancelling meets a call in progress.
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
    // The time-out is 0.2 seconds; the wide limit allows for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

// A server that takes the connection and never answers costs one call its time-out, tries again included; the calls
// after it then fail at once without a connection, for a while that grows with each silence.
TEST_F(NakamaClientTest, AServerThatNeverAnswersCostsOneTimeOutAndIsThenLeftAloneForAWhile) {
    SilentServer silent;
    ServerSettings settings;
    settings.Scheme = "http";
    settings.Host = "127.0.0.1";
    settings.Port = silent.Port;
    settings.TimeoutSeconds = 0.5f;
    auto client = Make<Client>(settings, _logger);
    // With four further tries of half a second each, a time-out counted per try would take at
    // least 2.5 seconds. The limit of 900 ms below shows that it covers the whole call.
    client->GlobalRetryConfiguration = {.BaseDelayMilliseconds = 10, .MaxRetries = 4};
    client->Silence = {.FirstSeconds = 1, .LongestSeconds = 1.5f};
    // The call is begun when the argument is made, just before the clock is read, so the measured
    // time can fall slightly short of the real one.
    const auto failsAfter = [&](const auto& call) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(Await(call), ConnectionError);
        return std::chrono::steady_clock::now() - started;
    };

    EXPECT_LT(failsAfter(client->GetAccount(_session)), std::chrono::milliseconds(900));
    EXPECT_EQ(silent.Connections(), 1) << "no try is begun past the time-out";
    EXPECT_TRUE(client->IsServerSilent());
    // Far less than the time-out of 500 ms, so the call must have failed without waiting for the
    // server.
    EXPECT_LT(failsAfter(client->SessionRefresh(_session)), std::chrono::milliseconds(100));
    EXPECT_EQ(silent.Connections(), 1) << "a silent server is not asked";

    // Just past the first pause of one second, after which the next call may connect again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(client->IsServerSilent());
    EXPECT_GT(failsAfter(client->GetAccount(_session)), std::chrono::milliseconds(400)) << "it is asked again";
    EXPECT_EQ(silent.Connections(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // After the second silence the same 1.1 seconds are not enough: the pause has grown, up to the
    // limit of 1.5 seconds.
    EXPECT_TRUE(client->IsServerSilent()) << "the second silence is longer";
}

TEST(NakamaSettings, TheShippedFileNamesTheLocalServerAndBadSettingsAreRefused) {
    const auto settings = ServerSettings::Load();
    EXPECT_EQ(settings->Address(), "http://127.0.0.1:7350");
    EXPECT_EQ(settings->ServerKey, "defaultkey");

    ServerSettings bad;
    // Scheme and port are valid here, so in the loop the host alone is at fault: empty, with a
    // path, with a user part or with a space.
    bad.Scheme = "http";
    bad.Port = 7350;
    for (const std::string host : {"", "evil.com/path", "a@b", "a b"}) {
        bad.Host = host;
        EXPECT_THROW(bad.Check(), std::invalid_argument) << host;
    }
    // From here the host is good and one setting at a time is wrong: first the scheme, then a port
    // above 65535. The last check has both right and must pass.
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

namespace Pelagrin::Platform::Nakama {
namespace {

TEST_F(NakamaClientTest, TheSocketHandsOnPushedNotificationsAndSaysWhenTheServerLeaves) {
    // The first text spans two lines, so its indentation is sent along. That takes it past 125
    // bytes and into the frame form with a two-byte length.
    CannedSocketServer server({R"({"notifications": {"notifications": [{"id": "n1", "code": 6, "content": "{}"},
                                                                         {"id": "n2", "code": 1}]}})",
                               "not json", R"({"error": {"code": 3, "message": "bad"}})"});
    auto socket = ClientFor(server.Port)->NewSocket();
    std::vector<std::string> ids;
    std::vector<int> errors;
    std::vector<std::string> closings;
    socket->ReceivedNotification.Subscribe(Callback<const Notification&>::Unowned(
        [&](const Notification& notification) { ids.push_back(notification.Id); }));
    socket->ReceivedError.Subscribe(
        Callback<const ServerError&>::Unowned([&](const ServerError& error) { errors.push_back(error.Code()); }));
    socket->Closed.Subscribe(
        Callback<const std::string&>::Unowned([&](const std::string& why) { closings.push_back(why); }));

    Await(socket->Connect(_session, false, 5));
    // The second argument of Connect shows up as the status value. The token is part of the
    // address, which is why the log is searched for it at the end.
    EXPECT_EQ(server.Target, "/ws?lang=en&status=false&token=" + _session->AuthToken() + "&format=json");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The server closes after its last message, so once the closing is reported the other two
    // lists are complete. The deadline keeps a missing closing from hanging the test.
    while (closings.empty() && std::chrono::steady_clock::now() < deadline)
        Loop::RunFrame();

    EXPECT_THAT(ids, testing::ElementsAre("n1", "n2"));
    // The text that is not JSON raises no server error and does not end the connection, as the
    // error sent after it still arrives.
    EXPECT_THAT(errors, testing::ElementsAre(3));
    ASSERT_EQ(closings.size(), 1);
    EXPECT_FALSE(closings[0].empty());
    EXPECT_FALSE(socket->IsConnected());
    for (const std::string& line : _logger->Lines)
        EXPECT_THAT(line, Not(HasSubstr(_session->AuthToken()))) << line;
}

TEST_F(NakamaClientTest, ASocketWhoseTokenIsRefusedFailsWithTheServersCode) {
    // The upgrade is answered with a plain HTTP 401, whose body carries code 16. Connect has to
    // read that body to report more than a failed connection.
    CannedSocketServer server({}, 401);
    auto socket = ClientFor(server.Port)->NewSocket();
    try {
        Await(socket->Connect(_session, false, 5));
        FAIL() << "The socket should have been refused";
    } catch (const ServerError& error) {
        EXPECT_TRUE(error.Is(StatusCode::Unauthenticated));
    }
    EXPECT_FALSE(socket->IsConnected());
    // A failed attempt must leave neither state set, so that the socket does not look as if it
    // were still on its way.
    EXPECT_FALSE(socket->IsConnecting());
}

}
}
