#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Pelagrin::Server {

/// The ways of signing in. Each names one account; an account has any number of devices and at most one of the rest.
enum class IdentityKind { Device, Custom, Google, Apple };
const char* NameOf(IdentityKind kind);

struct User {
    std::string Id;
    std::string Username;
    std::string DisplayName;
    std::string AvatarUrl;
    std::string LangTag;
    std::string Location;
    std::string Timezone;
    std::string Metadata = "{}";
    std::int64_t CreateTime = 0;
    std::int64_t UpdateTime = 0;
};

struct Identity {
    IdentityKind Kind;
    std::string Id;
};

struct StorageObject {
    std::string Collection;
    std::string Key;
    std::string UserId;
    std::string Value;
    std::string Version;
    int PermissionRead = 1;
    int PermissionWrite = 1;
    std::int64_t CreateTime = 0;
    std::int64_t UpdateTime = 0;
};

struct StoredNotification {
    std::int64_t Sequence = 0;
    std::string Id;
    std::string UserId;
    std::string Subject;
    std::string Content;
    int Code = 0;
    std::string SenderId;
    std::int64_t CreateTime = 0;
};

/// The server's data in one SQLite file, written ahead so that every acknowledged change survives a crash. Every
/// value reaches SQL as a bound parameter. One thread uses it.
class Store {
public:
    explicit Store(const std::filesystem::path& path);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    /// Runs the changes made until `Commit` as one; a transaction that is not committed is rolled back.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        Transaction(const Transaction&) = delete;
        ~Transaction();
        void Commit();

    private:
        Store& _store;
        bool _done = false;
    };

    // Accounts
    std::optional<std::string> FindOwner(IdentityKind kind, const std::string& id);
    std::optional<User> FindUser(const std::string& userId);
    std::optional<std::string> FindUserByName(const std::string& username);
    void InsertUser(const User& user);
    void UpdateUser(const User& user);
    std::vector<Identity> IdentitiesOf(const std::string& userId);
    void AddIdentity(IdentityKind kind, const std::string& id, const std::string& userId);
    /// False when the account holds no such identity.
    bool RemoveIdentity(IdentityKind kind, const std::string& id, const std::string& userId);
    /// Removes the account with its identities, storage and notifications.
    void DeleteUser(const std::string& userId);

    // Storage
    std::optional<StorageObject> ReadObject(const std::string& collection, const std::string& key,
                                            const std::string& userId);
    void PutObject(const StorageObject& object);
    void DeleteObject(const std::string& collection, const std::string& key, const std::string& userId);
    /// One owner's in the order of read permission and key, after the given pair; every owner's (`userId` empty)
    /// in the order of user and key.
    std::vector<StorageObject> ListObjects(const std::string& collection, const std::optional<std::string>& userId,
                                           int leastRead, const std::string& afterUser, const std::string& afterKey,
                                           int afterRead, int limit);

    // Notifications
    void InsertNotification(StoredNotification& notification);
    std::vector<StoredNotification> ListNotifications(const std::string& userId, std::int64_t afterSequence, int limit);
    void DeleteNotifications(const std::string& userId, const std::vector<std::string>& ids);

    // Sessions ended before their time
    void Revoke(const std::string& tokenId, std::int64_t expires);
    bool IsRevoked(const std::string& tokenId);
    /// The generation that an account's live tokens carry; ending all its sessions moves it on.
    std::int64_t SessionGeneration(const std::string& userId);
    void EndAllSessions(const std::string& userId);

private:
    friend class Statement;
    void Execute(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);

    sqlite3* _connection = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> _statements;
};

}
