/*
 * Turns the calls of the game server's HTTP API into requests built by `Protocol`, sends them all
 * through one retry loop, `Call`, and reads the answers into records. Methods with something to
 * read await the body; the others hand on the task of `Call` and let the body go. Signing in
 * yields the `Session` whose tokens the later calls carry, and a refresh renews that same object.
 * All calls of a client share its silence state: one that runs out of time makes the others fail
 * at once for a while, and any HTTP answer lifts that.
 */
#include "platform/nakama/client.h"

#include "runtime/loop.h"
#include "runtime/serialization.h"

#include <fmt/format.h>

namespace Pelagrin::Platform::Nakama {

namespace {

template <class T>
T Read(const std::string& body) {
    // An empty text is not valid JSON, so an answer without a body is read as an empty object.
    return FromJsonText<T>(body.empty() ? "{}" : body);
}

// Takes one list out of an answer whose other members are of no interest. An answer without that
// member gives an empty list, which callers cannot tell from a list sent empty.
template <class T>
std::vector<T> ReadList(const std::string& body, std::string_view member) {
    const Json json = Json::Parse(body.empty() ? "{}" : body);
    const Json* items = json.Find(member);
    return items ? FromJson<std::vector<T>>(*items) : std::vector<T>{};
}

/// The verb and the path, without the query, which may name users and objects.
std::string Describe(const Transport::Request& request) {
    // Without a "?", `find` gives `npos` and `substr` keeps the whole target.
    return request.Verb + " " + request.Target.substr(0, request.Target.find('?'));
}

constexpr const char* SilentServer = "The server has not been answering; calls wait for a while";

std::chrono::milliseconds Milliseconds(float seconds) {
    // Multiplying before the cast keeps the fraction: 0.5 s gives 500 ms, where casting first
    // would give 0.
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

// Status 0 stands for no answer at all; 502, 503 and 504 are what gateways send when the server
// behind them is unavailable. Any other status, 500 included, is final.
bool IsWorthRetrying(const Transport::Response& response) {
    return response.Status == 0 || response.Status == 502 || response.Status == 503 || response.Status == 504;
}

}

// A null logger is replaced here, so the other methods use `_logger` without checking it.
Client::Client(const ServerSettings& settings, Ref<ILogger> logger)
    : _address(settings.Address()), _serverKey(settings.ServerKey), _timeoutSeconds(settings.TimeoutSeconds),
      _endpoint{settings.IsSecure(), settings.Host, std::to_string(settings.Port)},
      _logger(logger ? std::move(logger) : Make<NullLogger>()) {}

Task<Ref<Session>> Client::AuthenticateDevice(std::string id, std::optional<std::string> username, bool create,
                                              Variables vars, CancellationToken token) {
    return Authenticate(Protocol::Identity::Device, std::move(id), std::move(username), create, std::move(vars),
                        std::move(token));
}

Task<Ref<Session>> Client::AuthenticateCustom(std::string id, std::optional<std::string> username, bool create,
                                              Variables vars, CancellationToken token) {
    return Authenticate(Protocol::Identity::Custom, std::move(id), std::move(username), create, std::move(vars),
                        std::move(token));
}

Task<Ref<Session>> Client::AuthenticateGoogle(std::string idToken, std::optional<std::string> username, bool create,
                                              Variables vars, CancellationToken token) {
    return Authenticate(Protocol::Identity::Google, std::move(idToken), std::move(username), create, std::move(vars),
                        std::move(token));
}

Task<Ref<Session>> Client::AuthenticateApple(std::string idToken, std::optional<std::string> username, bool create,
                                             Variables vars, CancellationToken token) {
    return Authenticate(Protocol::Identity::Apple, std::move(idToken), std::move(username), create, std::move(vars),
                        std::move(token));
}

// The four sign-ins differ only in the kind of identity they pass here. No session exists yet, so
// the request carries the server key instead of a session's token.
Task<Ref<Session>> Client::Authenticate(Protocol::Identity kind, std::string identity,
                                        std::optional<std::string> username, bool create, Variables vars,
                                        CancellationToken token) {
    const std::string body =
        co_await Call(Protocol::Authenticate(kind, _serverKey, identity, vars, create, username), token);
    const Protocol::SessionTokens tokens = Protocol::ReadSession(body);
    co_return Make<Session>(tokens.Token, tokens.RefreshToken, tokens.Created);
}

// The links and unlinks are not coroutines: the request is built at once, with the token the
// session holds at that moment. A refresh that ends later does not change a request already under
// way, and its retries send the same token.
Task<> Client::LinkDevice(Ref<Session> session, std::string id, CancellationToken token) {
    return Call(Protocol::Link(Protocol::Identity::Device, session->AuthToken(), id), std::move(token));
}

Task<> Client::LinkCustom(Ref<Session> session, std::string id, CancellationToken token) {
    return Call(Protocol::Link(Protocol::Identity::Custom, session->AuthToken(), id), std::move(token));
}

Task<> Client::LinkGoogle(Ref<Session> session, std::string idToken, CancellationToken token) {
    return Call(Protocol::Link(Protocol::Identity::Google, session->AuthToken(), idToken), std::move(token));
}

Task<> Client::LinkApple(Ref<Session> session, std::string idToken, CancellationToken token) {
    return Call(Protocol::Link(Protocol::Identity::Apple, session->AuthToken(), idToken), std::move(token));
}

Task<> Client::UnlinkDevice(Ref<Session> session, std::string id, CancellationToken token) {
    return Call(Protocol::Unlink(Protocol::Identity::Device, session->AuthToken(), id), std::move(token));
}

Task<> Client::UnlinkCustom(Ref<Session> session, std::string id, CancellationToken token) {
    return Call(Protocol::Unlink(Protocol::Identity::Custom, session->AuthToken(), id), std::move(token));
}

Task<> Client::UnlinkGoogle(Ref<Session> session, std::string idToken, CancellationToken token) {
    return Call(Protocol::Unlink(Protocol::Identity::Google, session->AuthToken(), idToken), std::move(token));
}

Task<> Client::UnlinkApple(Ref<Session> session, std::string idToken, CancellationToken token) {
    return Call(Protocol::Unlink(Protocol::Identity::Apple, session->AuthToken(), idToken), std::move(token));
}

// Sends the server key and the refresh token, not the session's auth token. If the call fails,
// `Update` is not reached and the session keeps its old tokens; if it succeeds, everyone who holds
// this session sees the new ones.
Task<Ref<Session>> Client::SessionRefresh(Ref<Session> session, Variables vars, CancellationToken token) {
    const std::string body = co_await Call(Protocol::RefreshSession(_serverKey, session->RefreshToken(), vars), token);
    const Protocol::SessionTokens tokens = Protocol::ReadSession(body);
    session->Update(tokens.Token, tokens.RefreshToken);
    co_return session;
}

Task<> Client::SessionLogout(Ref<Session> session, CancellationToken token) {
    return Call(Protocol::Logout(session->AuthToken(), session->RefreshToken()), std::move(token));
}

Task<Account> Client::GetAccount(Ref<Session> session, CancellationToken token) {
    co_return Read<Account>(co_await Call(Protocol::GetAccount(session->AuthToken()), token));
}

Task<> Client::UpdateAccount(Ref<Session> session, AccountUpdate update, CancellationToken token) {
    return Call(Protocol::UpdateAccount(session->AuthToken(), update), std::move(token));
}

Task<std::vector<StorageObject>> Client::ReadStorageObjects(Ref<Session> session, std::vector<StorageObjectId> ids,
                                                            CancellationToken token) {
    const std::string body = co_await Call(Protocol::ReadStorage(session->AuthToken(), ids), token);
    // The result can be shorter than `ids`, so match objects by collection, key and user, not by
    // position.
    co_return ReadList<StorageObject>(body, "objects");
}

Task<std::vector<StorageObjectAck>>
Client::WriteStorageObjects(Ref<Session> session, std::vector<WriteStorageObject> objects, CancellationToken token) {
    const std::string body = co_await Call(Protocol::WriteStorage(session->AuthToken(), objects), token);
    co_return ReadList<StorageObjectAck>(body, "acks");
}

Task<> Client::DeleteStorageObjects(Ref<Session> session, std::vector<DeleteStorageObjectId> ids,
                                    CancellationToken token) {
    return Call(Protocol::DeleteStorage(session->AuthToken(), ids), std::move(token));
}

Task<StorageObjectList> Client::ListStorageObjects(Ref<Session> session, std::string collection, std::string userId,
                                                   std::optional<int> limit, std::string cursor,
                                                   CancellationToken token) {
    const auto request = Protocol::ListStorage(session->AuthToken(), collection, userId, limit, cursor);
    // Reads the whole record and not just the list, because the cursor for the next page comes
    // beside the objects.
    co_return Read<StorageObjectList>(co_await Call(request, token));
}

Task<RpcResult> Client::Rpc(Ref<Session> session, std::string id, std::string payload, CancellationToken token) {
    co_return Read<RpcResult>(co_await Call(Protocol::Rpc(session->AuthToken(), id, payload), token));
}

Task<NotificationList> Client::ListNotifications(Ref<Session> session, std::optional<int> limit,
                                                 std::string cacheableCursor, CancellationToken token) {
    const auto request = Protocol::ListNotifications(session->AuthToken(), limit, cacheableCursor);
    co_return Read<NotificationList>(co_await Call(request, token));
}

Task<> Client::DeleteNotifications(Ref<Session> session, std::vector<std::string> ids, CancellationToken token) {
    return Call(Protocol::DeleteNotifications(session->AuthToken(), ids), std::move(token));
}

Ref<Socket> Client::NewSocket() const {
    // The socket gets only the endpoint and the logger; the client's retries and silence do not
    // reach it.
    return New<Socket>(_endpoint, _logger);
}

// Loops until a try succeeds or the call fails for good. The request is taken by value because it
// must outlive each suspension to be sent again.
Task<std::string> Client::Call(Transport::Request request, CancellationToken token) {
    using Clock = std::chrono::steady_clock;
    const std::string what = Describe(request);
    // Set once for all tries: each later try gets only the seconds that are left, not a fresh
    // time-out.
    const Clock::time_point deadline = Clock::now() + Milliseconds(_timeoutSeconds);
    for (int attempt = 0;; ++attempt) {
        // Checked before each try, not just the first, since another call may have begun a silence
        // while this one waited.
        if (IsServerSilent()) {
            _logger->WarnFormat(fmt::format("{}: {}", what, SilentServer));
            throw ConnectionError(SilentServer);
        }
        _logger->DebugFormat(fmt::format("{} {}", what, _address));
        const float secondsLeft = std::chrono::duration<float>(deadline - Clock::now()).count();
        const Transport::Response response = co_await Transport::Send(_endpoint, request, secondsLeft, token);
        // Any status, even an error, proves that the server answers. A failure without a status
        // that is not a time-out, such as a refused connection, neither starts nor ends a silence.
        if (response.Status != 0)
            HeardFromServer();
        else if (response.TimedOut)
            BeginSilence();
        if (response.Status >= 200 && response.Status < 300)
            co_return response.Body;

        // With the default base the waits are 500, 1000, 2000 and 4000 ms. The cap on the shift
        // keeps a large `MaxRetries` from shifting out of the range of int.
        const int milliseconds = GlobalRetryConfiguration.BaseDelayMilliseconds << std::min(attempt, 16);
        // With 3 s left and a wait of 4 s, the call fails now with the error it has, instead of
        // sleeping past its deadline.
        const bool hasTimeForAnother = Clock::now() + std::chrono::milliseconds(milliseconds) < deadline;
        // `attempt` counts from 0, so 4 retries allow five sends in all.
        if (IsWorthRetrying(response) && attempt < GlobalRetryConfiguration.MaxRetries && hasTimeForAnother) {
            _logger->InfoFormat(fmt::format("{}: {}; trying again in {} ms", what,
                                            response.Status ? fmt::format("HTTP {}", response.Status) : response.Error,
                                            milliseconds));
            // Waits in real time because the deadline runs on the steady clock.
            co_await Delay(static_cast<float>(milliseconds) / 1000, token, TimeKind::Real);
            continue;
        }
        if (response.Status == 0) {
            _logger->WarnFormat(fmt::format("{}: {}", what, response.Error));
            throw ConnectionError(response.Error);
        }
        // Reached by any status outside 200 to 299, including a 503 whose retries are used up.
        ServerError error = Protocol::ReadError(response.Status, response.Body);
        _logger->InfoFormat(fmt::format("{}: {}", what, error.what()));
        throw error;
    }
}

// A silence ends by itself once its time has passed, but `_lastSilenceSeconds` stays, so that the
// next one is longer.
bool Client::IsServerSilent() const {
    return std::chrono::steady_clock::now() < _silentUntil;
}

// Also cuts a running silence short, when a call sent before it began still gets its answer. The
// next silence then starts from `FirstSeconds` again.
void Client::HeardFromServer() {
    _silentUntil = {};
    _lastSilenceSeconds = 0;
}

// A `FirstSeconds` of 0 or less turns silences off.
void Client::BeginSilence() {
    // The calls that were under way with the one that ran out run out too: one silence counts once.
    if (IsServerSilent() || Silence.FirstSeconds <= 0)
        return;
    // With the defaults, silences in a row last 60, 120, 240 and then 300 s, as 480 is cut to the
    // longest.
    _lastSilenceSeconds =
        _lastSilenceSeconds > 0 ? std::min(_lastSilenceSeconds * 2, Silence.LongestSeconds) : Silence.FirstSeconds;
    _silentUntil = std::chrono::steady_clock::now() + Milliseconds(_lastSilenceSeconds);
    _logger->WarnFormat(
        fmt::format("{} did not answer in time; calls fail at once for the next {} s", _address, _lastSilenceSeconds));
}

}
