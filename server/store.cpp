/*
 * Keeps users, their identities, storage objects, notifications, revoked tokens and session
 * generations in one SQLite database. Opening the store creates the tables that do not exist yet.
 * The data methods then each put a short-lived Statement around a prepared statement that the
 * store caches, bind the parameters in the order of the question marks, step, and copy the results
 * out before the Statement resets. None of them begins a transaction itself: a caller that needs
 * several calls to succeed or fail together holds a Store::Transaction around them. All share one
 * connection opened without SQLite's own locking, so two threads must not use it at the same time.
 */
#include "store.h"

#include <sqlite3.h>
#include <stdexcept>

namespace Pelagrin::Server {

// These names are written to the `kind` column of `identities`. With one changed, FindOwner would
// no longer match the rows already stored, and IdentitiesOf would leave them out.
const char* NameOf(IdentityKind kind) {
    switch (kind) {
    case IdentityKind::Device:
        return "device";
    case IdentityKind::Custom:
        return "custom";
    case IdentityKind::Google:
        return "google";
    case IdentityKind::Apple:
        return "apple";
    }
    return "";
}

namespace {

// Stepping reports success as SQLITE_ROW or SQLITE_DONE, so these pass as well as SQLITE_OK. The
// message comes from the connection's latest error, so the check must directly follow the call it
// checks.
void Check(sqlite3* connection, int result) {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw std::runtime_error(std::string("Database: ") + sqlite3_errmsg(connection));
}

// Reverses NameOf by trying each kind. A new kind must be added to this list too, or its stored
// rows are not recognised.
std::optional<IdentityKind> KindNamed(const std::string& name) {
    for (IdentityKind kind : {IdentityKind::Device, IdentityKind::Custom, IdentityKind::Google, IdentityKind::Apple})
        if (name == NameOf(kind))
            return kind;
    return std::nullopt;
}

}

/// One use of a prepared statement: binds in order, steps, and resets when it goes.
class Statement {
public:
    // The statement is borrowed from the store's cache. Two Statements with the same SQL must not
    // be alive at once, as they would share one set of bindings and one position in the rows.
    Statement(Store& store, const char* sql) : _connection(store._connection), _statement(store.Prepare(sql)) {}
    // A copy would reset the shared statement when it goes, while the other is still reading from
    // it.
    Statement(const Statement&) = delete;
    // The reset ends the statement's read, even if rows are left, and makes it ready for its next
    // use. It does not clear the bound values, so that is done separately.
    ~Statement() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }

    Statement& Bind(const std::string& value) {
        // SQLite counts parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes
        // it copy the text, so a temporary such as the name of a kind may be gone before the first
        // step.
        Check(_connection,
              sqlite3_bind_text64(_statement, ++_index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    Statement& Bind(std::int64_t value) {
        Check(_connection, sqlite3_bind_int64(_statement, ++_index, value));
        return *this;
    }
    Statement& Bind(int value) { return Bind(static_cast<std::int64_t>(value)); }

    // True while there is a row to read; Text and Integer are meant for use only after that. False
    // means the statement has finished, and a failure throws.
    bool Step() {
        const int result = sqlite3_step(_statement);
        Check(_connection, result);
        return result == SQLITE_ROW;
    }
    // For statements run for their effect: rows, if there were some, would be dropped.
    void Run() {
        while (Step()) {
        }
    }

    std::string Text(int column) const {
        // The text is fetched before its length, so that the length is that of the UTF-8 form. It
        // is copied because the pointer lasts only until the next step or reset. NULL reads as an
        // empty text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                    : std::string();
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(_statement, column); }
    // Counts the rows of the connection's latest INSERT, UPDATE or DELETE, so it must be read
    // before another one runs.
    int Changes() const { return sqlite3_changes(_connection); }

private:
    sqlite3* _connection;
    sqlite3_stmt* _statement;
    int _index = 0;
};

Store::Store(const std::filesystem::path& path) {
    if (sqlite3_open_v2(path.c_str(), &_connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed. The message is copied first, as it goes with the handle.
        const std::string message = _connection ? sqlite3_errmsg(_connection) : "out of memory";
        sqlite3_close(_connection);
        throw std::runtime_error("Cannot open " + path.string() + ": " + message);
    }
    // Waits up to 5000 milliseconds for a lock held by another connection before a call fails as
    // busy.
    sqlite3_busy_timeout(_connection, 5000);
    // Written ahead and synced at each commit: an answer goes out only after its change is on the disk.
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=FULL");
    // An existing table is left as it is, so a column added to one of these statements does not
    // reach a database made earlier.
    Execute(R"(CREATE TABLE IF NOT EXISTS users (
        id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT '',
        avatar_url TEXT NOT NULL DEFAULT '', lang_tag TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '',
        timezone TEXT NOT NULL DEFAULT '', metadata TEXT NOT NULL DEFAULT '{}', create_time INTEGER NOT NULL,
        update_time INTEGER NOT NULL))");
    // The key allows one owner for each kind and id, while one user may have several identities.
    Execute(R"(CREATE TABLE IF NOT EXISTS identities (
        kind TEXT NOT NULL, id TEXT NOT NULL, user_id TEXT NOT NULL, PRIMARY KEY (kind, id)))");
    Execute("CREATE INDEX IF NOT EXISTS identities_of_user ON identities (user_id)");
    // PutObject names these same key columns in its ON CONFLICT clause, so the two must change
    // together.
    Execute(R"(CREATE TABLE IF NOT EXISTS storage (
        collection TEXT NOT NULL, key TEXT NOT NULL, user_id TEXT NOT NULL, value TEXT NOT NULL,
        version TEXT NOT NULL, read INTEGER NOT NULL, write INTEGER NOT NULL, create_time INTEGER NOT NULL,
        update_time INTEGER NOT NULL, PRIMARY KEY (collection, user_id, key)))");
    Execute("CREATE INDEX IF NOT EXISTS storage_of_user ON storage (user_id)");
    // AUTOINCREMENT never gives a number twice. Without it, deleting the newest row could free its
    // number for the next one, and a reader already past that number would miss the new
    // notification.
    Execute(R"(CREATE TABLE IF NOT EXISTS notifications (
        sequence INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL,
        subject TEXT NOT NULL, content TEXT NOT NULL, code INTEGER NOT NULL, sender_id TEXT NOT NULL,
        create_time INTEGER NOT NULL))");
    Execute("CREATE INDEX IF NOT EXISTS notifications_of_user ON notifications (user_id, sequence)");
    Execute("CREATE TABLE IF NOT EXISTS revoked (token_id TEXT PRIMARY KEY, expires INTEGER NOT NULL)");
    // Expired entries are dropped only here, as the store opens. `strftime` gives seconds since
    // 1970 as text, which SQLite turns into a number to compare it with the INTEGER column.
    Execute("DELETE FROM revoked WHERE expires < strftime('%s', 'now')");
    Execute("CREATE TABLE IF NOT EXISTS session_generations (user_id TEXT PRIMARY KEY, generation INTEGER NOT NULL)");
}

// The statements go first: sqlite3_close refuses to close a connection that still has some.
Store::~Store() {
    for (auto& [sql, statement] : _statements)
        sqlite3_finalize(statement);
    sqlite3_close(_connection);
}

// Runs SQL that has no parameters and whose rows are not needed. SQLite allocates the error text,
// so it is copied and then freed before the throw.
void Store::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_connection, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("Database: " + message);
    }
}

// Gives the statement kept for this SQL, or prepares and keeps a new one. The store owns it until
// its destructor, so callers must not finalize it.
sqlite3_stmt* Store::Prepare(const char* sql) {
    for (auto& [text, statement] : _statements)
        if (text == sql)
            return statement;
    sqlite3_stmt* statement = nullptr;
    // A failure throws before the statement is added, so the cache holds only statements that were
    // prepared.
    Check(_connection, sqlite3_prepare_v3(_connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
    _statements.emplace_back(sql, statement);
    return statement;
}

// IMMEDIATE takes the write lock at once, so a clash with another writer shows here and not
// halfway through the changes. SQLite does not nest BEGIN, so a second Transaction on the same
// store throws while one is open.
Store::Transaction::Transaction(Store& store) : _store(store) {
    _store.Execute("BEGIN IMMEDIATE");
}

// Leaving the scope without a commit, as by an exception, undoes the changes. This avoids Execute,
// which could throw out of a destructor.
Store::Transaction::~Transaction() {
    if (!_done)
        sqlite3_exec(_store._connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Store::Transaction::Commit() {
    _store.Execute("COMMIT");
    // Set only after COMMIT has succeeded; if that throws, the destructor still rolls back.
    _done = true;
}

std::optional<std::string> Store::FindOwner(IdentityKind kind, const std::string& id) {
    Statement statement(*this, "SELECT user_id FROM identities WHERE kind = ? AND id = ?");
    statement.Bind(std::string(NameOf(kind))).Bind(id);
    if (!statement.Step())
        return std::nullopt;
    return statement.Text(0);
}

// FindUser reads these columns by position into the fields of User, so the order here, there and
// in the struct must agree.
static constexpr const char* SelectUser =
    "SELECT id, username, display_name, avatar_url, lang_tag, location, timezone, metadata, create_time, update_time "
    "FROM users WHERE id = ?";

std::optional<User> Store::FindUser(const std::string& userId) {
    Statement statement(*this, SelectUser);
    statement.Bind(userId);
    if (!statement.Step())
        return std::nullopt;
    return User{statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3),    statement.Text(4),
                statement.Text(5), statement.Text(6), statement.Text(7), statement.Integer(8), statement.Integer(9)};
}

// The comparison is exact, so names that differ only in case are different users.
std::optional<std::string> Store::FindUserByName(const std::string& username) {
    Statement statement(*this, "SELECT id FROM users WHERE username = ?");
    statement.Bind(username);
    if (!statement.Step())
        return std::nullopt;
    return statement.Text(0);
}

// Throws if the id or the username is already taken.
void Store::InsertUser(const User& user) {
    Statement(*this, "INSERT INTO users (id, username, display_name, avatar_url, lang_tag, location, timezone, "
                     "metadata, create_time, update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(user.Id)
        .Bind(user.Username)
        .Bind(user.DisplayName)
        .Bind(user.AvatarUrl)
        .Bind(user.LangTag)
        .Bind(user.Location)
        .Bind(user.Timezone)
        .Bind(user.Metadata)
        .Bind(user.CreateTime)
        .Bind(user.UpdateTime)
        .Run();
}

// Leaves the creation time alone. An unknown id changes nothing and raises no error, while a
// username that another user holds throws.
void Store::UpdateUser(const User& user) {
    Statement(*this, "UPDATE users SET username = ?, display_name = ?, avatar_url = ?, lang_tag = ?, location = ?, "
                     "timezone = ?, metadata = ?, update_time = ? WHERE id = ?")
        .Bind(user.Username)
        .Bind(user.DisplayName)
        .Bind(user.AvatarUrl)
        .Bind(user.LangTag)
        .Bind(user.Location)
        .Bind(user.Timezone)
        .Bind(user.Metadata)
        .Bind(user.UpdateTime)
        .Bind(user.Id)
        .Run();
}

// Sorted by the stored name, so "apple" comes before "device" whatever the order of the enum. Rows
// of an unknown kind are skipped.
std::vector<Identity> Store::IdentitiesOf(const std::string& userId) {
    Statement statement(*this, "SELECT kind, id FROM identities WHERE user_id = ? ORDER BY kind, id");
    statement.Bind(userId);
    std::vector<Identity> identities;
    while (statement.Step())
        if (const std::optional<IdentityKind> kind = KindNamed(statement.Text(0)))
            identities.push_back({*kind, statement.Text(1)});
    return identities;
}

// An identity that already belongs to another user moves to this one without an error; a caller
// that must not take it over has to ask FindOwner first.
void Store::AddIdentity(IdentityKind kind, const std::string& id, const std::string& userId) {
    Statement(*this, "INSERT OR REPLACE INTO identities (kind, id, user_id) VALUES (?, ?, ?)")
        .Bind(std::string(NameOf(kind)))
        .Bind(id)
        .Bind(userId)
        .Run();
}

// The owner is part of the condition, so another user's identity stays and the result is false.
bool Store::RemoveIdentity(IdentityKind kind, const std::string& id, const std::string& userId) {
    Statement statement(*this, "DELETE FROM identities WHERE kind = ? AND id = ? AND user_id = ?");
    statement.Bind(std::string(NameOf(kind))).Bind(id).Bind(userId).Run();
    return statement.Changes() > 0;
}

// The tables have no foreign keys, so each is cleared by hand. Outside a Transaction, each
// statement commits on its own. Revoked tokens and the user's session generation are kept.
void Store::DeleteUser(const std::string& userId) {
    Statement(*this, "DELETE FROM identities WHERE user_id = ?").Bind(userId).Run();
    Statement(*this, "DELETE FROM storage WHERE user_id = ?").Bind(userId).Run();
    Statement(*this, "DELETE FROM notifications WHERE user_id = ?").Bind(userId).Run();
    Statement(*this, "DELETE FROM users WHERE id = ?").Bind(userId).Run();
}

static constexpr const char* SelectObject =
    "SELECT collection, key, user_id, value, version, read, write, create_time, update_time FROM storage "
    "WHERE collection = ? AND key = ? AND user_id = ?";

// Reads by position, from 0 for the collection to 8 for the update time. SelectObject and both
// queries of ListObjects must list their columns in this order.
static StorageObject ObjectOf(const Statement& row) {
    return StorageObject{row.Text(0),
                         row.Text(1),
                         row.Text(2),
                         row.Text(3),
                         row.Text(4),
                         static_cast<int>(row.Integer(5)),
                         static_cast<int>(row.Integer(6)),
                         row.Integer(7),
                         row.Integer(8)};
}

std::optional<StorageObject> Store::ReadObject(const std::string& collection, const std::string& key,
                                               const std::string& userId) {
    Statement statement(*this, SelectObject);
    statement.Bind(collection).Bind(key).Bind(userId);
    if (!statement.Step())
        return std::nullopt;
    return ObjectOf(statement);
}

// Inserts the object or overwrites the one with the same key, but keeps the first creation time:
// stored at 100 and put again with both times 250, it has 100 and 250. The old version is not
// compared here.
void Store::PutObject(const StorageObject& object) {
    Statement(*this, "INSERT INTO storage (collection, key, user_id, value, version, read, write, create_time, "
                     "update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (collection, user_id, key) DO "
                     "UPDATE SET value = excluded.value, version = excluded.version, read = excluded.read, "
                     "write = excluded.write, update_time = excluded.update_time")
        .Bind(object.Collection)
        .Bind(object.Key)
        .Bind(object.UserId)
        .Bind(object.Value)
        .Bind(object.Version)
        .Bind(object.PermissionRead)
        .Bind(object.PermissionWrite)
        .Bind(object.CreateTime)
        .Bind(object.UpdateTime)
        .Run();
}

// Deleting an object that does not exist is no error.
void Store::DeleteObject(const std::string& collection, const std::string& key, const std::string& userId) {
    Statement(*this, "DELETE FROM storage WHERE collection = ? AND key = ? AND user_id = ?")
        .Bind(collection)
        .Bind(key)
        .Bind(userId)
        .Run();
}

// Gives one page of the objects whose read permission is at least `leastRead`, starting just after
// the position the caller passes. With a user, that position is `afterRead` and `afterKey`;
// without one, it is `afterUser` and `afterKey`, and the remaining argument is not used.
std::vector<StorageObject> Store::ListObjects(const std::string& collection, const std::optional<std::string>& userId,
                                              int leastRead, const std::string& afterUser, const std::string& afterKey,
                                              int afterRead, int limit) {
    std::vector<StorageObject> objects;
    auto collect = [&](Statement& statement) {
        while (statement.Step())
            objects.push_back(ObjectOf(statement));
    };
    if (userId) {
        // The condition continues the sort order. After read 1 and key "b", the rows (1, "a"), (1,
        // "b"), (1, "c") and (2, "a") give the last two. An `afterRead` below `leastRead` starts
        // at the beginning.
        Statement statement(*this, "SELECT collection, key, user_id, value, version, read, write, create_time, "
                                   "update_time FROM storage WHERE collection = ? AND user_id = ? AND read >= ? "
                                   "AND (read > ? OR (read = ? AND key > ?)) ORDER BY read, key LIMIT ?");
        statement.Bind(collection)
            .Bind(*userId)
            .Bind(leastRead)
            .Bind(afterRead)
            .Bind(afterRead)
            .Bind(afterKey)
            .Bind(limit);
        collect(statement);
    } else {
        // The same paging across users: after user "u1" and key "k5" come the later keys of "u1",
        // then all keys of the users sorted after it.
        Statement statement(*this, "SELECT collection, key, user_id, value, version, read, write, create_time, "
                                   "update_time FROM storage WHERE collection = ? AND read >= ? AND "
                                   "(user_id > ? OR (user_id = ? AND key > ?)) ORDER BY user_id, key LIMIT ?");
        statement.Bind(collection).Bind(leastRead).Bind(afterUser).Bind(afterUser).Bind(afterKey).Bind(limit);
        collect(statement);
    }
    return objects;
}

void Store::InsertNotification(StoredNotification& notification) {
    Statement(*this, "INSERT INTO notifications (id, user_id, subject, content, code, sender_id, create_time) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(notification.Id)
        .Bind(notification.UserId)
        .Bind(notification.Subject)
        .Bind(notification.Content)
        .Bind(notification.Code)
        .Bind(notification.SenderId)
        .Bind(notification.CreateTime)
        .Run();
    // `sequence` is the table's rowid, so this is the number just given. It must be read before
    // another insert on the connection.
    notification.Sequence = sqlite3_last_insert_rowid(_connection);
}

// `afterSequence` itself is left out, so passing the last number received gives the next page: of
// 3, 5 and 9, after 5 comes only 9.
std::vector<StoredNotification> Store::ListNotifications(const std::string& userId, std::int64_t afterSequence,
                                                         int limit) {
    Statement statement(*this, "SELECT sequence, id, user_id, subject, content, code, sender_id, create_time FROM "
                               "notifications WHERE user_id = ? AND sequence > ? ORDER BY sequence LIMIT ?");
    statement.Bind(userId).Bind(afterSequence).Bind(limit);
    std::vector<StoredNotification> list;
    while (statement.Step())
        list.push_back({statement.Integer(0), statement.Text(1), statement.Text(2), statement.Text(3),
                        statement.Text(4), static_cast<int>(statement.Integer(5)), statement.Text(6),
                        statement.Integer(7)});
    return list;
}

// Ids that belong to another user are left alone. Each Statement is gone before the next begins,
// so one cached statement serves the whole list.
void Store::DeleteNotifications(const std::string& userId, const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        Statement(*this, "DELETE FROM notifications WHERE user_id = ? AND id = ?").Bind(userId).Bind(id).Run();
}

// `expires` must be in seconds since 1970, as the cleanup at opening compares it with that.
// Revoking a token again replaces its expiry.
void Store::Revoke(const std::string& tokenId, std::int64_t expires) {
    Statement(*this, "INSERT OR REPLACE INTO revoked (token_id, expires) VALUES (?, ?)")
        .Bind(tokenId)
        .Bind(expires)
        .Run();
}

bool Store::IsRevoked(const std::string& tokenId) {
    Statement statement(*this, "SELECT 1 FROM revoked WHERE token_id = ?");
    statement.Bind(tokenId);
    return statement.Step();
}

// A user whose sessions were never ended all at once has no row and counts as generation 0.
std::int64_t Store::SessionGeneration(const std::string& userId) {
    Statement statement(*this, "SELECT generation FROM session_generations WHERE user_id = ?");
    statement.Bind(userId);
    return statement.Step() ? statement.Integer(0) : 0;
}

// The first call stores 1, one above the 0 that a missing row stands for, and each later call adds
// one. It only raises the number; ending what was opened under a lower one is up to the callers.
void Store::EndAllSessions(const std::string& userId) {
    Statement(*this, "INSERT INTO session_generations (user_id, generation) VALUES (?, 1) "
                     "ON CONFLICT (user_id) DO UPDATE SET generation = generation + 1")
        .Bind(userId)
        .Run();
}

}
