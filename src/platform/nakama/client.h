#pragma once

#include "platform/nakama/api.h"
#include "platform/nakama/logger.h"
#include "platform/nakama/protocol.h"
#include "platform/nakama/server_settings.h"
#include "platform/nakama/session.h"
#include "platform/nakama/socket.h"
#include "platform/nakama/transport.h"
#include "runtime/task.h"

#include <chrono>

namespace Pelagrin::Platform::Nakama {

/// How often a call is tried again after no answer came or the server was unavailable. The waits grow twofold
/// from the base delay. Refusals are never retried. The tries and the waits between them all fit in the call's
/// time-out: a try that would begin after it is not made.
struct RetryConfiguration {
    int BaseDelayMilliseconds = 500;
    int MaxRetries = 4;
};

/// A server that lets a call run out of time without a word (one that takes connections and never answers them) is
/// left alone for a while: until then every call fails at once as no answer, so that nothing waits on it again and
/// again. Each further silence lasts twice as long, up to the longest; any answer of the server starts over.
struct SilenceConfiguration {
    float FirstSeconds = 60;
    float LongestSeconds = 300;
};

/// The game server's HTTP API, call by call. Each call is a task on the main loop that ends with the answer or
/// fails with a `ServerError` (the server refused: its code and message), a `ConnectionError` (no answer) or a
/// cancellation when its token fires.
class Client : public virtual Object {
public:
    /// Takes the settings as they are now; `Check` them first.
    explicit Client(const ServerSettings& settings, Ref<ILogger> logger = {});

    /// "http://127.0.0.1:7350", for log lines.
    const std::string& Address() const { return _address; }
    /// Applies to every call from now on.
    RetryConfiguration GlobalRetryConfiguration;
    SilenceConfiguration Silence;
    /// Whether calls now fail at once, the server having let one run out of time.
    bool IsServerSilent() const;

    /// Signs in with a device's id, a custom id, or an identity token from Google or Apple. Without `create`, an
    /// identity that no account has fails with code 5. `vars` are written into the session's token.
    Task<Ref<Session>> AuthenticateDevice(std::string id, std::optional<std::string> username = {}, bool create = true,
                                          Variables vars = {}, CancellationToken token = {});
    Task<Ref<Session>> AuthenticateCustom(std::string id, std::optional<std::string> username = {}, bool create = true,
                                          Variables vars = {}, CancellationToken token = {});
    Task<Ref<Session>> AuthenticateGoogle(std::string idToken, std::optional<std::string> username = {},
                                          bool create = true, Variables vars = {}, CancellationToken token = {});
    Task<Ref<Session>> AuthenticateApple(std::string idToken, std::optional<std::string> username = {},
                                         bool create = true, Variables vars = {}, CancellationToken token = {});

    /// Adds an identity to the session's account; one that another account owns fails with code 6.
    Task<> LinkDevice(Ref<Session> session, std::string id, CancellationToken token = {});
    Task<> LinkCustom(Ref<Session> session, std::string id, CancellationToken token = {});
    Task<> LinkGoogle(Ref<Session> session, std::string idToken, CancellationToken token = {});
    Task<> LinkApple(Ref<Session> session, std::string idToken, CancellationToken token = {});
    Task<> UnlinkDevice(Ref<Session> session, std::string id, CancellationToken token = {});
    Task<> UnlinkCustom(Ref<Session> session, std::string id, CancellationToken token = {});
    Task<> UnlinkGoogle(Ref<Session> session, std::string idToken, CancellationToken token = {});
    Task<> UnlinkApple(Ref<Session> session, std::string idToken, CancellationToken token = {});

    /// Renews the tokens of the session it is given, and answers that same session.
    Task<Ref<Session>> SessionRefresh(Ref<Session> session, Variables vars = {}, CancellationToken token = {});
    /// Ends the session and its refresh token on the server.
    Task<> SessionLogout(Ref<Session> session, CancellationToken token = {});

    Task<Account> GetAccount(Ref<Session> session, CancellationToken token = {});
    Task<> UpdateAccount(Ref<Session> session, AccountUpdate update, CancellationToken token = {});

    /// Objects that do not exist are left out of the answer.
    Task<std::vector<StorageObject>> ReadStorageObjects(Ref<Session> session, std::vector<StorageObjectId> ids,
                                                        CancellationToken token = {});
    /// All or nothing: a version that does not match fails the whole write with code 3.
    Task<std::vector<StorageObjectAck>>
    WriteStorageObjects(Ref<Session> session, std::vector<WriteStorageObject> objects, CancellationToken token = {});
    Task<> DeleteStorageObjects(Ref<Session> session, std::vector<DeleteStorageObjectId> ids,
                                CancellationToken token = {});
    /// With a user id, that user's objects in the collection that the session may read; without, the public ones.
    Task<StorageObjectList> ListStorageObjects(Ref<Session> session, std::string collection, std::string userId = {},
                                               std::optional<int> limit = {}, std::string cursor = {},
                                               CancellationToken token = {});

    /// Runs a remote procedure of the server's module with the payload as it is, and answers its payload.
    Task<RpcResult> Rpc(Ref<Session> session, std::string id, std::string payload = {}, CancellationToken token = {});

    Task<NotificationList> ListNotifications(Ref<Session> session, std::optional<int> limit = {},
                                             std::string cacheableCursor = {}, CancellationToken token = {});
    Task<> DeleteNotifications(Ref<Session> session, std::vector<std::string> ids, CancellationToken token = {});

    /// A realtime socket for this client's server, not yet connected.
    Ref<Socket> NewSocket() const;

private:
    Task<Ref<Session>> Authenticate(Protocol::Identity kind, std::string identity, std::optional<std::string> username,
                                    bool create, Variables vars, CancellationToken token);
    /// Sends the request, tries again where that may help, and answers the body of a successful answer, all within
    /// the time-out.
    Task<std::string> Call(Transport::Request request, CancellationToken token);
    void HeardFromServer();
    void BeginSilence();

    std::string _address;
    std::string _serverKey;
    float _timeoutSeconds;
    Transport::Endpoint _endpoint;
    Ref<ILogger> _logger;
    std::chrono::steady_clock::time_point _silentUntil;
    /// 0 until the server first fell silent since it last answered.
    float _lastSilenceSeconds = 0;
};

}
