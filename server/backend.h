#pragma once

#include "api_error.h"
#include "runtime/json.h"
#include "store.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Pelagrin::Server {

/// The realtime sockets, as the data side sees them.
class IPresence {
public:
    virtual ~IPresence() = default;
    virtual void Push(const std::string& userId, const Json& envelope) = 0;
    virtual int CountSockets(const std::string& userId) const = 0;
    virtual void CloseSockets(const std::string& userId) = 0;
};

/// The one who asks: a signed-in user, whose permissions apply, or the server module, to which none do.
struct Caller {
    std::string UserId;
    bool IsServer() const { return UserId.empty(); }
};

struct WriteOp {
    std::string Collection;
    std::string Key;
    /// The owner; empty for the server's own objects.
    std::string UserId;
    std::string Value;
    /// Empty writes whatever is stored, "*" only when nothing is, any other only over that version.
    std::string Version;
    int PermissionRead = 1;
    int PermissionWrite = 1;
};

struct ObjectId {
    std::string Collection;
    std::string Key;
    std::string UserId;
    std::string Version;
};

struct NotificationData {
    std::string Id;
    std::string Subject;
    std::string Content;
    int Code = 0;
    std::string SenderId;
    std::int64_t CreateTime = 0;
    bool Persistent = false;
};

struct UserUpdate {
    std::optional<std::string> Username;
    std::optional<std::string> DisplayName;
    std::optional<std::string> AvatarUrl;
    std::optional<std::string> LangTag;
    std::optional<std::string> Location;
    std::optional<std::string> Timezone;
    std::optional<std::string> Metadata;
};

/// What the server does, with the same rules whether the game or the server module asks. Every refusal is an
/// ApiError, and a refused change leaves the data as it was.
class Backend {
public:
    Backend(Store& store, IPresence& presence) : _store(store), _presence(presence) {}

    static std::int64_t Now();
    static constexpr const char* SystemUserId = "00000000-0000-0000-0000-000000000000";

    std::vector<StorageObject> WriteObjects(const Caller& caller, const std::vector<WriteOp>& ops);
    std::vector<StorageObject> ReadObjects(const Caller& caller, const std::vector<ObjectId>& ids);
    void DeleteObjects(const Caller& caller, const std::vector<ObjectId>& ids);
    /// Lists one collection; `cursor` continues a list and is given back while more may follow.
    std::vector<StorageObject> ListObjects(const Caller& caller, const std::string& collection,
                                           const std::optional<std::string>& owner, int limit, std::string& cursor);

    void SendNotification(const std::string& userId, NotificationData notification);
    std::vector<StoredNotification> ListNotifications(const std::string& userId, int limit, std::string& cursor);
    void DeleteNotifications(const std::string& userId, const std::vector<std::string>& ids);

    /// NotFound when there is no such account.
    User GetUser(const std::string& userId);
    std::vector<Identity> IdentitiesOf(const std::string& userId) { return _store.IdentitiesOf(userId); }
    void UpdateUser(const std::string& userId, const UserUpdate& update);
    void DeleteUser(const std::string& userId);
    /// The player's own deletion of the account: its sessions end with it (their tokens are refused with code 16) and
    /// its open sockets are closed.
    void DeleteOwnAccount(const std::string& userId);
    int CountSockets(const std::string& userId) const { return _presence.CountSockets(userId); }

    Store& GetStore() { return _store; }

    static void CheckUsername(const std::string& username);
    static Json ToJson(const StorageObject& object);
    static Json ToJson(const NotificationData& notification);
    static std::string Timestamp(std::int64_t seconds);

private:
    Store& _store;
    IPresence& _presence;
};

}
