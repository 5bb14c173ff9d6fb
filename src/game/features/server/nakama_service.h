#pragma once

#include "platform/nakama/api.h"
#include "platform/nakama/server_error.h"
#include "runtime/enums.h"
#include "runtime/task.h"

#include <stdexcept>
#include <variant>

namespace Pelagrin::Game::Features::Server {

/// How a call to the server ended. Only `Answered` tells what the server holds or did; the others are no word on it,
/// and a caller chooses what each means for it, never "nothing there" or "done" by default.
ENUM(ServerReply,
     /// The server answered the call, and its answer is the value.
     Answered = 0,
     /// The server refused the call as it stands (4xx): nothing of it was done.
     Refused = 1,
     /// The server failed on its side (5xx): it may have done part of it or all.
     Failed = 2,
     /// No answer came, or none in time: the call may have been done or not.
     NoAnswer = 3,
     /// The call was never made: no network, no client or no session.
     NotSent = 4,
     /// The server answered with what cannot be read.
     Unreadable = 5);

/// A call's answer: what the server said, or why there is no word from it.
template <class T = std::monostate>
struct ServerAnswer {
    ServerReply Reply = ServerReply::NotSent;
    /// What the server said; only an answered call holds it.
    std::optional<T> Value;
    /// A refusal's or a failure's code (`Platform::Nakama::StatusCode`) and HTTP status.
    int Code = 0;
    int HttpStatus = 0;

    static ServerAnswer Said(T value) { return {.Reply = ServerReply::Answered, .Value = std::move(value)}; }
    static ServerAnswer Without(ServerReply reply, int code = 0, int httpStatus = 0) {
        return {.Reply = reply, .Code = code, .HttpStatus = httpStatus};
    }
    /// The same word from the server, for a call that answers another kind of value.
    template <class U>
    static ServerAnswer As(const ServerAnswer<U>& other) {
        return {.Reply = other.Reply, .Code = other.Code, .HttpStatus = other.HttpStatus};
    }

    bool IsAnswered() const { return Reply == ServerReply::Answered; }
    /// The server may have done what was asked though no answer says so: none came, or the server failed on its
    /// side. A refusal, or a call never made, did nothing.
    bool MayHaveActed() const { return Reply == ServerReply::NoAnswer || Reply == ServerReply::Failed; }
    bool IsRefusedAs(Platform::Nakama::StatusCode code) const {
        return Reply == ServerReply::Refused && Code == static_cast<int>(code);
    }
    /// What the server said; asking an answer that did not come is a fault of the caller's.
    const T& operator*() const {
        if (!Value)
            throw std::logic_error("The server's answer did not come");
        return *Value;
    }
    const T* operator->() const { return &**this; }
};

/// The game's calls to its server.
class INakamaService : public virtual Object {
public:
    /// The procedure's answer, as text.
    virtual Task<ServerAnswer<std::string>> CallRpc(std::string id, std::string payload) = 0;
    virtual Task<ServerAnswer<>> UpdateProfile(std::string location, std::optional<std::string> newNickname) = 0;
};

/// A storage object as the server gave it back.
struct StorageObjectModel {
    std::string ObjectJson;
    std::string Version;
};

/// The storage and notification calls. Each failure is logged, and answered as what it was.
class INakamaCommunicationService : public INakamaService {
public:
    /// The version the server gave the written object. A write that the server refused as invalid (code 3) was
    /// laid over a version that is no longer its copy's.
    virtual Task<ServerAnswer<std::string>> UploadStorageObject(Platform::Nakama::WriteStorageObject object) = 0;
    /// The object, or none when the server holds none.
    virtual Task<ServerAnswer<std::optional<StorageObjectModel>>>
    LoadStorageObject(Platform::Nakama::StorageObjectId id) = 0;
    virtual Task<ServerAnswer<>> DeleteProgress(Platform::Nakama::StorageObjectId id) = 0;
    virtual Task<ServerAnswer<std::vector<Platform::Nakama::Notification>>> ListNotifications() = 0;
    virtual Task<ServerAnswer<>> DeleteNotifications(std::vector<std::string> ids) = 0;
};

}
