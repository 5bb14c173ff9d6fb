/*
 * Carries out storage, notification and account requests under one set of rules, for players and
 * the server module alike. Data goes through Store and live messages through the presence
 * interface. A change opens a transaction, throws an ApiError on the first broken rule and commits
 * as its last step on the data, so a refusal part of the way through a batch keeps nothing of it.
 * For stored objects the caller decides which permissions count, and an empty user id is turned
 * into SystemUserId on the way in and back again in responses.
 */
#include "backend.h"

#include "crypto.h"
#include "json_text.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace Pelagrin::Server {

namespace {

constexpr std::size_t MaxNameBytes = 128;

// Runs before IsLongName in the methods that use both, so a missing or unusable name is the
// caller's error, while a long one is left to each method to answer.
void CheckObjectName(const std::string& collection, const std::string& key) {
    if (collection.empty() || key.empty())
        throw ApiError(Code::InvalidArgument, "Invalid collection or key value supplied. They must be set.");
    // A cluster's database cannot hold the character, so no object is found by such a name, nor stored under it.
    if (collection.find('\0') != std::string::npos || key.find('\0') != std::string::npos)
        throw ApiError(Code::InvalidArgument, "Invalid collection or key value supplied. They cannot hold \\u0000.");
}

/// No object has a longer name, so one is never found; writing one fails as the cluster's database refuses it.
bool IsLongName(const std::string& collection, const std::string& key) {
    // The limit is in bytes, not characters, and 128 itself still fits.
    return collection.size() > MaxNameBytes || key.size() > MaxNameBytes;
}

// Gives the server's own objects a real owner id for the store. ResponseOwner is its inverse, and
// the two must change together.
std::string OwnerOf(const std::string& userId) {
    return userId.empty() ? Backend::SystemUserId : userId;
}

std::string ResponseOwner(const std::string& owner) {
    return owner == Backend::SystemUserId ? "" : owner;
}

}

std::int64_t Backend::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Formats whole seconds since the Unix epoch as UTC: 90061 gives "1970-01-02T01:01:01Z".
std::string Backend::Timestamp(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void Backend::CheckUsername(const std::string& username) {
    if (username.empty() || username.size() > MaxNameBytes)
        throw ApiError(Code::InvalidArgument, "Username invalid, must be 1-128 bytes.");
    // As a cluster checks a name: spaces pass, control characters and "[]" do not.
    if (std::any_of(username.begin(), username.end(), [](unsigned char c) { return c < ' ' || c == 0x7F; }) ||
        username.find("[]") != std::string::npos)
        throw ApiError(Code::InvalidArgument, "Username invalid, no spaces or control characters allowed.");
}

Json Backend::ToJson(const StorageObject& object) {
    return Json::Object({{"collection", object.Collection},
                         {"key", object.Key},
                         {"user_id", ResponseOwner(object.UserId)},
                         {"value", object.Value},
                         {"version", object.Version},
                         {"permission_read", object.PermissionRead},
                         {"permission_write", object.PermissionWrite},
                         {"create_time", Timestamp(object.CreateTime)},
                         {"update_time", Timestamp(object.UpdateTime)}});
}

// The sender is given as it is stored: unlike an object's owner, SystemUserId is not blanked here.
Json Backend::ToJson(const NotificationData& notification) {
    return Json::Object({{"id", notification.Id},
                         {"subject", notification.Subject},
                         {"content", notification.Content},
                         {"code", notification.Code},
                         {"sender_id", notification.SenderId},
                         {"create_time", Timestamp(notification.CreateTime)},
                         {"persistent", notification.Persistent}});
}

// Writes the batch in order, with one time for all of it, and returns the objects as stored, with
// their new versions. One refused entry undoes the entries before it.
std::vector<StorageObject> Backend::WriteObjects(const Caller& caller, const std::vector<WriteOp>& ops) {
    const std::int64_t now = Now();
    std::vector<StorageObject> written;
    Store::Transaction transaction(_store);
    // A token outlives the deletion of its account; its writes have no owner to belong to.
    if (!caller.IsServer() && !ops.empty() && !_store.FindUser(caller.UserId))
        throw ApiError(Code::Internal, "Error writing storage objects.");
    for (const WriteOp& op : ops) {
        CheckObjectName(op.Collection, op.Key);
        if (IsLongName(op.Collection, op.Key))
            throw ApiError(Code::Internal, "Error writing storage objects.");
        if (op.PermissionRead < 0 || op.PermissionRead > 2)
            throw ApiError(Code::InvalidArgument, "Invalid read permission supplied. It must be either 0, 1 or 2.");
        if (op.PermissionWrite < 0 || op.PermissionWrite > 1)
            throw ApiError(Code::InvalidArgument, "Invalid write permission supplied. It must be either 0 or 1.");
        // Text that does not parse and JSON that is no object end in the same refusal, so the
        // parser's error is dropped and the flag stays false.
        bool isObject = false;
        try {
            isObject = ParseStrictJson(op.Value, JsonStrictness::Storable).IsObject();
        } catch (const JsonError&) {
        }
        if (!isObject)
            throw ApiError(Code::InvalidArgument, "Value must be a JSON object.");
        const std::string owner = OwnerOf(op.UserId);
        // A player has to name itself as owner. An empty user id stands for the server by now, so
        // it is refused as well.
        if (!caller.IsServer() && owner != caller.UserId)
            throw ApiError(Code::PermissionDenied, "Storage write rejected - not the owner.");

        // The owner is part of an object's identity: two users can each hold the same collection
        // and key.
        const std::optional<StorageObject> stored = _store.ReadObject(op.Collection, op.Key, owner);
        // The permission that counts is the stored one, not the one in the request. A player can
        // therefore write an object with write permission 0 once, and after that only the server
        // can change it.
        if (!caller.IsServer() && stored && stored->PermissionWrite == 0)
            throw ApiError(Code::InvalidArgument, "Storage write rejected - permission denied.");
        // With "a1" stored, an empty version and "a1" pass, while "*" and "b2" are refused. With
        // nothing stored, an empty version and "*" pass and "a1" is refused.
        if ((op.Version == "*" && stored) ||
            (!op.Version.empty() && op.Version != "*" && (!stored || stored->Version != op.Version)))
            throw ApiError(Code::InvalidArgument, "Storage write rejected - version check failed.");

        // The version is a hash of the value's text, so writing the same text again keeps the
        // version and moves the update time. The creation time is carried over from the stored
        // object.
        StorageObject object{op.Collection,
                             op.Key,
                             owner,
                             op.Value,
                             ContentHash(op.Value),
                             op.PermissionRead,
                             op.PermissionWrite,
                             stored ? stored->CreateTime : now,
                             now};
        _store.PutObject(object);
        // The object is moved from here, so this has to follow the write to the store.
        written.push_back(std::move(object));
    }
    transaction.Commit();
    return written;
}

// Objects that are missing and objects the caller may not read are both left out without an error.
// The result can be shorter than `ids`, so match it by name and owner, not by position.
std::vector<StorageObject> Backend::ReadObjects(const Caller& caller, const std::vector<ObjectId>& ids) {
    std::vector<StorageObject> objects;
    for (const ObjectId& id : ids) {
        CheckObjectName(id.Collection, id.Key);
        if (IsLongName(id.Collection, id.Key))
            continue;
        const std::string owner = OwnerOf(id.UserId);
        std::optional<StorageObject> object = _store.ReadObject(id.Collection, id.Key, owner);
        if (!object)
            continue;
        // The least read permission that lets this caller see the object. An object with
        // permission 1 reaches its owner and the server but no other player; one with 0 reaches
        // the server alone.
        const int leastRead = caller.IsServer() ? 0 : owner == caller.UserId ? 1 : 2;
        if (object->PermissionRead >= leastRead)
            objects.push_back(std::move(*object));
    }
    return objects;
}

// Unlike a read, a missing object is an error here, and it undoes the deletions made earlier in
// the same call.
void Backend::DeleteObjects(const Caller& caller, const std::vector<ObjectId>& ids) {
    Store::Transaction transaction(_store);
    for (const ObjectId& id : ids) {
        CheckObjectName(id.Collection, id.Key);
        // The owner in a player's request is ignored: a player's deletion looks among its own
        // objects and nowhere else.
        const std::string owner = caller.IsServer() ? OwnerOf(id.UserId) : caller.UserId;
        const std::optional<StorageObject> stored = _store.ReadObject(id.Collection, id.Key, owner);
        if (!stored)
            throw ApiError(Code::InvalidArgument,
                           "Storage delete rejected - not found, version check failed, or permission denied.");
        if (!caller.IsServer() && stored->PermissionWrite == 0)
            throw ApiError(Code::InvalidArgument, "Storage delete rejected - permission denied.");
        // An empty version deletes whatever is stored. "*" has no special meaning here, unlike in
        // a write; it is compared like any other text.
        if (!id.Version.empty() && id.Version != stored->Version)
            throw ApiError(Code::InvalidArgument, "Storage delete rejected - version check failed.");
        _store.DeleteObject(id.Collection, id.Key, owner);
    }
    transaction.Commit();
}

std::vector<StorageObject> Backend::ListObjects(const Caller& caller, const std::string& collection,
                                                const std::optional<std::string>& owner, int limit,
                                                std::string& cursor) {
    if (collection.empty())
        throw ApiError(Code::InvalidArgument, "Invalid collection.");
    if (limit < 1 || limit > 100)
        throw ApiError(Code::InvalidArgument, "Invalid limit - limit must be between 1 and 100.");
    // The position to continue from. These starting values are what the store is given for a first
    // page.
    std::string afterUser, afterKey;
    int afterRead = 0;
    if (!cursor.empty()) {
        std::string bytes;
        std::optional<Json> position;
        try {
            if (Base64Decode(cursor, bytes))
                position = Json::Parse(bytes);
        } catch (const JsonError&) {
        }
        // These pointers reach into `position`, which must live until the values are copied out
        // below. A cursor that does not decode or parse leaves all three null and is refused as
        // malformed.
        const Json* user = position && position->IsObject() ? position->Find("u") : nullptr;
        const Json* key = position && position->IsObject() ? position->Find("k") : nullptr;
        const Json* read = position && position->IsObject() ? position->Find("r") : nullptr;
        if (!user || !key || !user->IsString() || !key->IsString() || (read && !read->IsInteger()))
            throw ApiError(Code::InvalidArgument, "Malformed cursor was used.");
        afterUser = user->AsString();
        afterKey = key->AsString();
        // A cursor may lack "r"; it then continues from read permission 0.
        afterRead = read ? static_cast<int>(read->AsInt64()) : 0;
    }
    // No owner lists the objects of all users, while an empty owner means the server's own
    // objects.
    const std::optional<std::string> ownerId = owner ? std::optional(OwnerOf(*owner)) : std::nullopt;
    // A player gets objects with permission 1 only when it names itself as owner. A list over all
    // owners shows it the public ones, its own among them.
    const int leastRead = caller.IsServer() ? 0 : ownerId && *ownerId == caller.UserId ? 1 : 2;
    // Asks for one object more than wanted, to learn whether another page follows. With a limit of
    // 2, three objects found means two returned and a cursor; two found means no cursor.
    std::vector<StorageObject> objects =
        _store.ListObjects(collection, ownerId, leastRead, afterUser, afterKey, afterRead, limit + 1);
    // The old cursor has been read by now; clearing it is what tells the caller that the list has
    // ended.
    cursor.clear();
    if (static_cast<int>(objects.size()) > limit) {
        objects.resize(static_cast<std::size_t>(limit));
        // Taken after the cut, so the next page starts behind the last object returned and the
        // extra one is not skipped.
        const StorageObject& last = objects.back();
        cursor =
            Base64UrlEncode(Json::Object({{"u", last.UserId}, {"k", last.Key}, {"r", last.PermissionRead}}).Dump());
    }
    return objects;
}

// Takes the notification by value in order to fill in what is missing. An id or sender that is
// given is kept, but the creation time is always replaced.
void Backend::SendNotification(const std::string& userId, NotificationData notification) {
    if (!_store.FindUser(userId))
        throw ApiError(Code::NotFound, "User account not found.");
    if (notification.Id.empty())
        notification.Id = NewUuid();
    if (notification.SenderId.empty())
        notification.SenderId = SystemUserId;
    notification.CreateTime = Now();
    // A notification that is not persistent is pushed and nothing more, so ListNotifications does
    // not return it later.
    if (notification.Persistent) {
        StoredNotification stored{0,
                                  notification.Id,
                                  userId,
                                  notification.Subject,
                                  notification.Content,
                                  notification.Code,
                                  notification.SenderId,
                                  notification.CreateTime};
        // Committed before the push, so a client that hears of the notification can already find
        // it in its list.
        Store::Transaction transaction(_store);
        _store.InsertNotification(stored);
        transaction.Commit();
    }
    _presence.Push(userId, Json::Object({{"notifications",
                                          Json::Object({{"notifications", Json::Array({ToJson(notification)})}})}}));
}

// The cursor is the Base64 form of a sequence number: after a page whose last entry is 41 it holds
// "41", and the next call asks for what comes after 41.
std::vector<StoredNotification> Backend::ListNotifications(const std::string& userId, int limit, std::string& cursor) {
    if (limit < 1 || limit > 100)
        throw ApiError(Code::InvalidArgument, "Invalid limit - limit must be between 1 and 100.");
    std::int64_t after = 0;
    if (!cursor.empty()) {
        std::string bytes;
        const char* end = nullptr;
        if (Base64Decode(cursor, bytes) && !bytes.empty())
            end = std::from_chars(bytes.data(), bytes.data() + bytes.size(), after).ptr;
        // The digits must fill the whole decoded text, so "12x" is malformed. When decoding fails
        // `end` is still null, which is refused here too.
        if (end != bytes.data() + bytes.size() || bytes.empty() || after < 0)
            throw ApiError(Code::InvalidArgument, "Malformed cursor was used.");
    }
    std::vector<StoredNotification> list = _store.ListNotifications(userId, after, limit);
    // Unlike ListObjects, this gives a cursor on the last page as well, and an empty page leaves
    // the caller's cursor as it was, so it can be used again to ask for newer entries.
    if (!list.empty())
        cursor = Base64UrlEncode(std::to_string(list.back().Sequence));
    return list;
}

void Backend::DeleteNotifications(const std::string& userId, const std::vector<std::string>& ids) {
    // The cluster's database refuses an id that is no UUID, which it answers as its own failure.
    for (const std::string& id : ids)
        if (!IsUuid(id))
            throw ApiError(Code::Internal, "Could not delete notifications.");
    // Opened once the ids have all passed, so a malformed one is refused before any deletion.
    Store::Transaction transaction(_store);
    _store.DeleteNotifications(userId, ids);
    transaction.Commit();
}

User Backend::GetUser(const std::string& userId) {
    std::optional<User> user = _store.FindUser(userId);
    if (!user)
        throw ApiError(Code::NotFound, "User account not found.");
    return std::move(*user);
}

// Reads the user inside the transaction, changes that copy and writes it back once at the end. A
// throw at any field leaves the stored user untouched.
void Backend::UpdateUser(const std::string& userId, const UserUpdate& update) {
    Store::Transaction transaction(_store);
    User user = GetUser(userId);
    // Sending the current name again is no change; without this test the lookup below would find
    // the user itself and call the name taken.
    if (update.Username && *update.Username != user.Username) {
        CheckUsername(*update.Username);
        if (_store.FindUserByName(*update.Username))
            throw ApiError(Code::InvalidArgument, "Username is already in use.");
        user.Username = *update.Username;
    }
    if (update.Metadata) {
        bool isObject = false;
        try {
            isObject = ParseStrictJson(*update.Metadata, JsonStrictness::Storable).IsObject();
        } catch (const JsonError&) {
        }
        if (!isObject)
            throw ApiError(Code::InvalidArgument, "Metadata must be a JSON object.");
        // Kept as the text that was sent; the parse above serves as a check and its result is
        // dropped.
        user.Metadata = *update.Metadata;
    }
    // A field over its length is refused whole, never cut, and so is the rest of the update.
    auto set = [](std::string& field, const std::optional<std::string>& value, std::size_t most) {
        // An absent value leaves the field alone, while an empty text passes the length check and
        // clears it.
        if (!value)
            return;
        // Lengths are in bytes and the bound is included: a language tag of 18 bytes passes, one
        // of 19 is refused.
        if (value->size() > most)
            throw ApiError(Code::Internal, "Error while trying to update account.");
        field = *value;
    };
    set(user.DisplayName, update.DisplayName, 255);
    set(user.AvatarUrl, update.AvatarUrl, 512);
    set(user.LangTag, update.LangTag, 18);
    set(user.Location, update.Location, 255);
    set(user.Timezone, update.Timezone, 255);
    user.UpdateTime = Now();
    _store.UpdateUser(user);
    transaction.Commit();
}

// The sockets come last: if the deletion throws, they are left open.
void Backend::DeleteOwnAccount(const std::string& userId) {
    _store.EndAllSessions(userId);
    DeleteUser(userId);
    _presence.CloseSockets(userId);
}

void Backend::DeleteUser(const std::string& userId) {
    // As on a cluster, the account's open sockets stay open; their token finds no account from now on.
    Store::Transaction transaction(_store);
    // No check for the account is made here, unlike in GetUser; an unknown id goes to the store as
    // it is.
    _store.DeleteUser(userId);
    transaction.Commit();
}

}
