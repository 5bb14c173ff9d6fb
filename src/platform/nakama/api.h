#pragma once

#include "runtime/fields.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/// The game server's records, as its HTTP API and realtime socket carry them. Times are ISO 8601 text, as sent.
namespace Pelagrin::Platform::Nakama {

using Variables = std::map<std::string, std::string>;

struct User {
    std::string Id;
    std::string Username;
    std::string DisplayName;
    std::string AvatarUrl;
    std::string LangTag;
    std::string Location;
    std::string Timezone;
    std::string Metadata;
    std::string GoogleId;
    std::string AppleId;
    bool Online = false;
    std::string CreateTime;
    std::string UpdateTime;

    FIELDS(Named("id", Id), Named("username", Username), Named("display_name", DisplayName),
           Named("avatar_url", AvatarUrl), Named("lang_tag", LangTag), Named("location", Location),
           Named("timezone", Timezone), Named("metadata", Metadata), Named("google_id", GoogleId),
           Named("apple_id", AppleId), Named("online", Online), Named("create_time", CreateTime),
           Named("update_time", UpdateTime));
};

struct AccountDevice {
    std::string Id;
    Variables Vars;

    FIELDS(Named("id", Id), Named("vars", Vars));
};

struct Account {
    /// Absent only when the server sent none.
    std::optional<Nakama::User> User;
    std::string Wallet;
    std::string Email;
    std::vector<AccountDevice> Devices;
    std::string CustomId;
    std::string VerifyTime;
    std::string DisableTime;

    FIELDS(Named("user", User), Named("wallet", Wallet), Named("email", Email), Named("devices", Devices),
           Named("custom_id", CustomId), Named("verify_time", VerifyTime), Named("disable_time", DisableTime));
};

/// What `UpdateAccount` changes: a member left empty stays as the server has it.
struct AccountUpdate {
    std::optional<std::string> Username;
    std::optional<std::string> DisplayName;
    std::optional<std::string> AvatarUrl;
    std::optional<std::string> LangTag;
    std::optional<std::string> Location;
    std::optional<std::string> Timezone;
};

/// Names one object to read. The owner is named even for the session's own objects: an empty user id names the
/// objects that belong to no user.
struct StorageObjectId {
    std::string Collection;
    std::string Key;
    std::string UserId;
};

/// The values the server understands for the two permissions.
enum class ReadPermission { NoRead = 0, OwnerRead = 1, PublicRead = 2 };
enum class WritePermission { NoWrite = 0, OwnerWrite = 1 };

struct WriteStorageObject {
    std::string Collection;
    std::string Key;
    /// A JSON object, as text.
    std::string Value;
    /// Empty writes whatever is stored, "*" only where nothing is, and any other text only over that version.
    std::string Version;
    /// Absent leaves the server's default, owner read and owner write.
    std::optional<ReadPermission> PermissionRead;
    std::optional<WritePermission> PermissionWrite;
};

struct DeleteStorageObjectId {
    std::string Collection;
    std::string Key;
    /// Empty deletes whatever version is stored.
    std::string Version;
};

struct StorageObject {
    std::string Collection;
    std::string Key;
    std::string UserId;
    std::string Value;
    std::string Version;
    int PermissionRead = 0;
    int PermissionWrite = 0;
    std::string CreateTime;
    std::string UpdateTime;

    FIELDS(Named("collection", Collection), Named("key", Key), Named("user_id", UserId), Named("value", Value),
           Named("version", Version), Named("permission_read", PermissionRead),
           Named("permission_write", PermissionWrite), Named("create_time", CreateTime),
           Named("update_time", UpdateTime));
};

struct StorageObjectAck {
    std::string Collection;
    std::string Key;
    std::string Version;
    std::string UserId;
    std::string CreateTime;
    std::string UpdateTime;

    FIELDS(Named("collection", Collection), Named("key", Key), Named("version", Version), Named("user_id", UserId),
           Named("create_time", CreateTime), Named("update_time", UpdateTime));
};

struct StorageObjectList {
    std::vector<StorageObject> Objects;
    /// Empty on the last page.
    std::string Cursor;

    FIELDS(Named("objects", Objects), Named("cursor", Cursor));
};

struct Notification {
    std::string Id;
    std::string Subject;
    /// A JSON object, as text.
    std::string Content;
    int Code = 0;
    std::string SenderId;
    std::string CreateTime;
    bool Persistent = false;

    FIELDS(Named("id", Id), Named("subject", Subject), Named("content", Content), Named("code", Code),
           Named("sender_id", SenderId), Named("create_time", CreateTime), Named("persistent", Persistent));
};

struct NotificationList {
    std::vector<Notification> Notifications;
    /// Lists again from where this list ended.
    std::string CacheableCursor;

    FIELDS(Named("notifications", Notifications), Named("cacheable_cursor", CacheableCursor));
};

struct RpcResult {
    std::string Id;
    std::string Payload;

    FIELDS(Named("id", Id), Named("payload", Payload));
};

}
