/*
 * Turns requests to the Nakama client into ServerAnswer values the game can branch on, and keeps
 * the shared session usable meanwhile. A request takes its session from SessionToCall and runs
 * through WithSession, which signs in again once if the server refuses that session; exceptions
 * end in AnswerOfFailure. Client and session are static state of ConnectionModel, so
 * MakeServerClient has to succeed and a sign-in has to set the session before a request can go
 * out.
 */
#include "game/features/server/account.h"

#include "core/logging/log.h"
#include "platform/device.h"
#include "platform/nakama/server_error.h"
#include "platform/network.h"
#include "platform/platform_installer.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;

// True for a lost connection and for a server that answers Unavailable; an error of any other kind
// gives false.
bool IsServerUnreachable(const std::exception& error) {
    if (dynamic_cast<const ConnectionError*>(&error))
        return true;
    const auto* answered = dynamic_cast<const ServerError*>(&error);
    return answered && answered->Is(StatusCode::Unavailable);
}

std::string GameVersion() {
    return Platform::Get<Platform::IDevice>()->App().Version;
}

// Gives nullopt both for an empty version and for text that is no version, but logs only the
// second. The stored version is the first operand of the comparison, this game's the second.
std::optional<Core::Utilities::VersionEquality> CompareWithThisGame(std::string_view stored) {
    using Core::Utilities::VersionComparerUtility;
    if (stored.empty())
        return std::nullopt;
    if (!VersionComparerUtility::IsVersion(stored)) {
        Log::Server::Error("The account keeps \"{0}\" as the version of the game that saved it, which is no version, "
                           "and is left out",
                           stored);
        return std::nullopt;
    }
    return VersionComparerUtility::Compare(stored, GameVersion());
}

// The client's logger.

void NakamaDebugLogger::DebugFormat(std::string_view text) {
    Log::Server::Debug("{0}", text);
}
void NakamaDebugLogger::InfoFormat(std::string_view text) {
    Log::Server::Info("{0}", text);
}
void NakamaDebugLogger::WarnFormat(std::string_view text) {
    Log::Server::Warn("{0}", text);
}
// A server out of reach is no fault of the game's; the callers log what it means for them.
void NakamaDebugLogger::ErrorFormat(std::string_view text) {
    Log::Server::Warn("{0}", text);
}

// The client.

void MakeServerClient() {
    // A client already made is kept, so a repeated call does nothing; NakamaInstaller clears it
    // first to get one with the current settings.
    if (ConnectionModel::Client)
        return;
    try {
        const Ref<ServerSettings> settings = ServerSettings::Load();
        // Has to run before the client is made: if it throws, Client stays null and SessionToCall
        // yields no session.
        settings->Check();
        ConnectionModel::Client = Make<Client>(*settings, Make<NakamaDebugLogger>());
        // These retries are the client's own and come on top of the single repeat in WithSession.
        ConnectionModel::Client->GlobalRetryConfiguration = {.BaseDelayMilliseconds = 10, .MaxRetries = 1};
    } catch (const std::exception& error) {
        // The settings are the one place of the address and the key: without them the game plays offline.
        Log::Server::Error("[NakamaLoginService] Failed to connect using config credentials. {0}", error.what());
    }
}

// Either sign of a refusal is enough, the status code or HTTP 401. An exception that is no
// ServerError gives false, so a lost network does not set off a new sign-in.
bool ConnectionModel::IsSessionRefused(const std::exception& error) {
    const auto* answered = dynamic_cast<const ServerError*>(&error);
    return answered && (answered->Is(StatusCode::Unauthenticated) || answered->HttpStatus() == 401);
}

// Needs a non-null refused session, whose user id is compared. It is taken by value, so it lives
// in the coroutine's frame and the lambda's reference to it holds across the wait.
Task<bool> ConnectionModel::Renew(Ref<Platform::Nakama::Session> refused) {
    // Only the same user's session goes on from a refused one: a call of one account is never made as another's.
    const auto renewed = [&refused] { return Session && Session != refused && Session->UserId() == refused->UserId(); };
    // Another call met the same refusal first, and its sign-in is done; one that is under way is waited for.
    if (Session && Session != refused)
        co_return renewed();
    if (!SignInAgain)
        co_return false;
    CompletionSource<bool> signedIn;
    // The handler reports through signedIn, and has to complete it on failure too, since the wait
    // below resumes only then.
    SignInAgain(refused, signedIn);
    // The session is examined after the wait, so it is the one the sign-in left. A sign-in that
    // succeeded as another user still gives false.
    co_return co_await signedIn.GetTask() && renewed();
}

// More than a query: it refreshes the session at the server, may sign in again, and raises the
// connected or disconnected event.
Task<bool> ConnectionModel::IsLoggedIn() {
    // This copy lets the end of the method tell whether Session was replaced during the waits.
    const auto session = Session;
    if (!session || !Client) {
        OnSessionDisconnected.Invoke();
        co_return false;
    }
    // A catch block cannot contain co_await, so the refusal is only noted there and Renew runs
    // after it.
    bool refused = false;
    try {
        co_await Client->SessionRefresh(session);
    } catch (const ServerError& error) {
        refused = IsSessionRefused(error);
        if (!refused) {
            Log::Server::Info("[Authentication][ConnectionModel] Error: {0}", error.what());
            OnSessionDisconnected.Invoke();
            co_return false;
        }
    } catch (const std::exception& error) {
        Log::Server::Info("[Authentication][ConnectionModel] Error: {0}", error.what());
        OnSessionDisconnected.Invoke();
        co_return false;
    }
    // A session the server no longer takes gives way to a new sign-in, whose session is fresh.
    if (refused && !co_await Renew(session)) {
        OnSessionDisconnected.Invoke();
        co_return false;
    }
    OnSessionConnected.Invoke();
    Preferences::SetString(CONNECTION_MODEL_USER_ID_KEY, UserId());
    OnSessionConnected.Invoke();
    // The refresh renewed the tokens: the kept ones follow.
    if (Session == session && Preferences::HasKey(NakamaLoginService::AUTH_TOKEN_KEY)) {
        // After a renewal Session is another object and this is skipped, so the refused session's
        // tokens do not overwrite the kept ones.
        SignInKeys::Set(NakamaLoginService::AUTH_TOKEN_KEY, session->AuthToken());
        SignInKeys::Set(NakamaLoginService::REFRESH_TOKEN_KEY, session->RefreshToken());
    }
    co_return true;
}

// The facade.

namespace {

/// Makes a call with the session. When the server refuses the session, the game signs in again and makes the call once
/// more with the new session, if it is the same player's; otherwise the refusal stands.
template <class T, class Call>
Task<T> WithSession(Ref<Session> session, Call call) {
    // Holds the refusal beyond the catch block, where co_await is not allowed, so that the
    // original error can be rethrown if no renewal succeeds.
    std::exception_ptr refusal;
    try {
        co_return co_await call(session);
    } catch (const ServerError& error) {
        if (!ConnectionModel::IsSessionRefused(error))
            throw;
        refusal = std::current_exception();
    }
    const bool renewed = co_await ConnectionModel::Renew(session);
    // Read only after Renew, and held in a local so that the check and the repeated call use the
    // same session.
    const Ref<Session> current = ConnectionModel::Session;
    if (!renewed || !current || current->UserId() != session->UserId())
        std::rethrow_exception(refusal);
    // Outside the try block, so a second refusal goes to the caller: the call is made twice at
    // most.
    co_return co_await call(current);
}

}

bool NakamaService::IsReachable() {
    return Platform::Get<Platform::IReachability>()->Reachability() != Platform::NetworkReachability::NotReachable;
}

namespace {

/// Whether a call can be made now: the network, the client and a session.
Ref<Session> SessionToCall() {
    const Ref<Session> session = ConnectionModel::Session;
    return NakamaService::IsReachable() && ConnectionModel::Client ? session : nullptr;
}

/// What a failed call tells: a refusal, a failure on the server's side, or no answer.
template <class T>
ServerAnswer<T> AnswerOfFailure(std::string_view call, const std::exception& error) {
    Log::Server::Warn("[NakamaCommunicationService] {0} failed: {1}", call, error.what());
    const auto* answered = dynamic_cast<const ServerError*>(&error);
    // Without a ServerError there is no status to pass on, so the answer carries only NoAnswer.
    if (!answered)
        return ServerAnswer<T>::Without(ServerReply::NoAnswer);
    // HTTP 503 gives Failed and 404 gives Refused; 500 itself counts as Failed.
    return ServerAnswer<T>::Without(answered->HttpStatus() >= 500 ? ServerReply::Failed : ServerReply::Refused,
                                    answered->Code(), answered->HttpStatus());
}

}

Task<ServerAnswer<std::string>> NakamaService::CallRpc(std::string id, std::string payload) {
    const Ref<Session> session = SessionToCall();
    if (!session)
        co_return ServerAnswer<std::string>{};
    try {
        // The id and payload are captured by copy, because the lambda may run a second time and
        // the catch block still needs the id.
        const RpcResult result = co_await WithSession<RpcResult>(session, [id, payload](const Ref<Session>& current) {
            return ConnectionModel::Client->Rpc(current, id, payload);
        });
        co_return ServerAnswer<std::string>::Said(result.Payload);
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::string>("The call " + id, error);
    }
}

Task<ServerAnswer<>> NakamaService::UpdateProfile(std::string location, std::optional<std::string> newNickname) {
    const Ref<Session> session = SessionToCall();
    if (!session)
        co_return ServerAnswer<>{};
    try {
        // Built once and copied into the lambda, so a repeat after a new sign-in sends the same
        // values.
        const AccountUpdate update{.DisplayName = std::move(newNickname), .Location = std::move(location)};
        co_await WithSession<void>(session, [update](const Ref<Session>& current) {
            return ConnectionModel::Client->UpdateAccount(current, update);
        });
        co_return ServerAnswer<>::Said({});
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::monostate>("The profile's update", error);
    }
}

Task<ServerAnswer<std::string>> NakamaService::UploadStorageObject(WriteStorageObject object) {
    const Ref<Session> session = SessionToCall();
    if (!session)
        co_return ServerAnswer<std::string>{};
    try {
        const auto acks =
            co_await WithSession<std::vector<StorageObjectAck>>(session, [object](const Ref<Session>& current) {
                return ConnectionModel::Client->WriteStorageObjects(current, {object});
            });
        // One object is sent, so only the first acknowledgement counts. Without a version there is
        // nothing to return to the caller, and the answer is Unreadable rather than a success.
        if (acks.empty() || acks.front().Version.empty()) {
            Log::Server::Warn("[NakamaCommunicationService] The server acknowledged the write without a version");
            co_return ServerAnswer<std::string>::Without(ServerReply::Unreadable);
        }
        co_return ServerAnswer<std::string>::Said(acks.front().Version);
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::string>("The write", error);
    }
}

Task<ServerAnswer<std::optional<StorageObjectModel>>> NakamaService::LoadStorageObject(StorageObjectId id) {
    using Answer = ServerAnswer<std::optional<StorageObjectModel>>;
    const Ref<Session> session = SessionToCall();
    if (!session)
        co_return Answer{};
    try {
        const auto objects =
            co_await WithSession<std::vector<StorageObject>>(session, [id](const Ref<Session>& current) {
                return ConnectionModel::Client->ReadStorageObjects(current, {id});
            });
        // A missing object is a successful answer holding nullopt, which lets callers tell
        // "nothing is stored" from "the read failed".
        if (objects.empty())
            co_return Answer::Said(std::nullopt);
        co_return Answer::Said(
            StorageObjectModel{.ObjectJson = objects.front().Value, .Version = objects.front().Version});
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::optional<StorageObjectModel>>("The read", error);
    }
}

Task<ServerAnswer<>> NakamaService::DeleteProgress(StorageObjectId id) {
    const Ref<Session> session = SessionToCall();
    if (!session)
        co_return ServerAnswer<>{};
    try {
        co_await WithSession<void>(session, [id](const Ref<Session>& current) {
            return ConnectionModel::Client->DeleteStorageObjects(current,
                                                                 {{.Collection = id.Collection, .Key = id.Key}});
        });
        co_return ServerAnswer<>::Said({});
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::monostate>("The delete", error);
    }
}

Task<ServerAnswer<std::vector<Notification>>> NakamaService::ListNotifications() {
    const Ref<Session> session = SessionToCall();
    if (!session)
        co_return ServerAnswer<std::vector<Notification>>{};
    try {
        // The whole pruning is the repeatable call: after a refusal midway it starts over with a
        // fresh list, and earlier deletions stand.
        co_return ServerAnswer<std::vector<Notification>>::Said(
            co_await WithSession<std::vector<Notification>>(session, &NakamaService::PruneNotifications));
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::vector<Notification>>("The list of notifications", error);
    }
}

// Past 20 notifications the oldest go, ten a pass; compensations and deletion notices stay until they are handled.
Task<std::vector<Notification>> NakamaService::PruneNotifications(Ref<Session> session) {
    constexpr size_t MostKept = 20;
    constexpr size_t PerPass = 10;
    std::vector<Notification> listed =
        (co_await ConnectionModel::Client->ListNotifications(session, 100)).Notifications;
    // With 35 deletable notifications, two passes leave 25 and then 15, and the loop ends.
    while (listed.size() > MostKept) {
        std::vector<std::string> ids;
        for (const Notification& notification : listed) {
            // Skipped ones still count towards the list's size, so the result can stay above
            // MostKept.
            if (notification.Code == 1 || notification.Code == 2)
                continue;
            ids.push_back(notification.Id);
            if (ids.size() == PerPass)
                break;
        }
        // Happens when all the listed ones are of the kept codes, for example 25 of them; without
        // this exit the loop would not end.
        if (ids.empty())
            break;
        co_await ConnectionModel::Client->DeleteNotifications(session, ids);
        const size_t before = listed.size();
        listed = (co_await ConnectionModel::Client->ListNotifications(session, 100)).Notifications;
        // A pass that did not shorten the list ends the loop, which could otherwise repeat
        // forever.
        if (listed.size() >= before)
            break;
    }
    co_return listed;
}

Task<ServerAnswer<>> NakamaService::DeleteNotifications(std::vector<std::string> ids) {
    const Ref<Session> session = SessionToCall();
    // Checked before the session, so an empty list succeeds even offline and sends nothing.
    if (ids.empty())
        co_return ServerAnswer<>::Said({});
    if (!session)
        co_return ServerAnswer<>{};
    try {
        co_await WithSession<void>(session, [ids](const Ref<Session>& current) {
            return ConnectionModel::Client->DeleteNotifications(current, ids);
        });
        co_return ServerAnswer<>::Said({});
    } catch (const std::exception& error) {
        co_return AnswerOfFailure<std::monostate>("The deletion of notifications", error);
    }
}

}
