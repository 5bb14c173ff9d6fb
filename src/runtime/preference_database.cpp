/*
 * Keeps preferences as key and value rows in a SQLite file, next to a count of the committed
 * writes. Opening checks the file first, and only then sets up the log and the tables. Load reads
 * all rows, while Store puts the changes and the new count into one transaction. SQLite's failure
 * codes become Error, which tells damage from a file in use. The renaming functions work on paths
 * alone, without a connection.
 */
#include "runtime/preference_database.h"

#include <limits>

#include <unistd.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include "runtime/files.h"

namespace Pelagrin {

namespace {

namespace fs = std::filesystem;

// The low byte of an extended code is the primary one, so the mask turns SQLITE_BUSY_RECOVERY,
// 261, into SQLITE_BUSY, 5.
void Check(sqlite3* connection, int result) {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return;
    // Our statements are fixed, so a plain SQLITE_ERROR means that the tables are not ours.
    const bool isDamage = result == SQLITE_CORRUPT || result == SQLITE_NOTADB || result == SQLITE_ERROR;
    // With exclusive locking, a file that is busy is held by another process.
    const bool isInUse = (result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED;
    throw PreferenceDatabase::Error(sqlite3_errmsg(connection), isDamage, isInUse);
}

class Statement {
public:
    Statement(sqlite3* connection, const char* sql) : _connection(connection) {
        Check(connection, sqlite3_prepare_v2(connection, sql, -1, &_statement, nullptr));
    }
    Statement(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(_statement); }

    void Bind(int index, int value) { Check(_connection, sqlite3_bind_int(_statement, index, value)); }
    void Bind(int index, int64_t value) { Check(_connection, sqlite3_bind_int64(_statement, index, value)); }
    void Bind(int index, float value) { Check(_connection, sqlite3_bind_double(_statement, index, value)); }
    void Bind(int index, const std::string& value) {
        // The null destructor means that SQLite does not copy the text: the string must stay alive
        // and unchanged until the statement has run.
        Check(_connection, sqlite3_bind_text64(_statement, index, value.data(), value.size(), nullptr, SQLITE_UTF8));
    }

    bool NextRow() {
        const int result = sqlite3_step(_statement);
        Check(_connection, result);
        return result == SQLITE_ROW;
    }

    void Run() {
        NextRow();
        // Without the reset, the next Bind on this statement would be refused. The old bindings
        // stay until they are replaced.
        sqlite3_reset(_statement);
    }

    std::string Text(int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return bytes ? std::string(bytes, sqlite3_column_bytes(_statement, column)) : std::string();
    }

    std::variant<int64_t, double> Number(int column) {
        if (sqlite3_column_type(_statement, column) == SQLITE_INTEGER)
            return static_cast<int64_t>(sqlite3_column_int64(_statement, column));
        return sqlite3_column_double(_statement, column);
    }

    // The value column has no declared type, so SQLite keeps what was bound: 2.0f comes back as a
    // float and not as the int 2.
    PreferenceDatabase::Value Value(int column) {
        switch (sqlite3_column_type(_statement, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int(_statement, column);
        case SQLITE_FLOAT:
            return static_cast<float>(sqlite3_column_double(_statement, column));
        case SQLITE_NULL: // How SQLite stores a NaN.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return Text(column);
        }
    }

private:
    sqlite3* _connection;
    sqlite3_stmt* _statement = nullptr;
};

void SetCheckpointOnClose(sqlite3* connection, bool isEnabled) {
    // The SQLite option is the negative one, hence the swap. By default, closing the last
    // connection folds the log into the file and deletes it.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, isEnabled ? 0 : 1, nullptr);
}

void CheckIntegrity(sqlite3* connection) {
    Statement check(connection, "PRAGMA quick_check(1)");
    if (check.NextRow() && check.Text(0) != "ok")
        throw PreferenceDatabase::Error(check.Text(0), true);
}

}

void PreferenceDatabase::CloseConnection::operator()(sqlite3* connection) const {
    sqlite3_close(connection);
}

PreferenceDatabase::PreferenceDatabase(const fs::path& file) {
    sqlite3* connection = nullptr;
    const int result = sqlite3_open(file.c_str(), &connection);
    // Owned before the check, as SQLite hands out a connection even when opening fails, and that
    // one must be closed too.
    _connection.reset(connection);
    Check(connection, result);

    // Until the file proves sound, closing it must not write to it.
    SetCheckpointOnClose(connection, false);
    // Exclusive locking needs no shared-memory file, so a save can be opened on a full disk.
    Execute("PRAGMA locking_mode = EXCLUSIVE");
    CheckIntegrity(connection);
    Execute("PRAGMA journal_mode = WAL;"
            "PRAGMA synchronous = NORMAL;"
            "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY NOT NULL, value INTEGER) WITHOUT ROWID");
    SetCheckpointOnClose(connection, true);
    Statement count(connection, "SELECT value FROM counters WHERE name = 'writes'");
    if (count.NextRow())
        _writeNumber = std::get<int64_t>(count.Number(0));
}

PreferenceDatabase::Snapshot PreferenceDatabase::ReadCopy(const fs::path& file) {
    // SQLite can't open a save with a write-ahead log where it may not write, not even to read it.
    const fs::path folder = fs::temp_directory_path() / fmt::format("pelagrin-save-{}", getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Declared before the copying, so that a failed copy is cleaned up too, and before the
    // database, so that the connection closes before its folder goes.
    struct RemoveFolder {
        fs::path Folder;
        ~RemoveFolder() {
            std::error_code ignored;
            fs::remove_all(Folder, ignored);
        }
    } removeFolder{folder};
    const fs::path copy = folder / file.filename();
    // The log goes along, since it may hold commits that the file lacks; SQLite finds it by the
    // same name plus "-wal".
    for (const char* suffix : {"", "-wal"}) {
        if (fs::exists(file.string() + suffix))
            fs::copy_file(file.string() + suffix, copy.string() + suffix);
    }
    PreferenceDatabase database(copy);
    return {.Content = database.Load(), .WriteNumber = database.WriteNumber()};
}

PreferenceDatabase::Values PreferenceDatabase::Load() {
    Values values;
    Statement rows(_connection.get(), "SELECT key, value FROM preferences");
    while (rows.NextRow())
        values.emplace(rows.Text(0), rows.Value(1));
    return values;
}

// With changed = {a, b} and values = {a: 1}, a is written and b deleted. `whole` clears the table
// first, and still only keys in `changed` are written, so the caller must name there all that
// should stay.
void PreferenceDatabase::Store(const Values& values, const Keys& changed, bool whole) {
    try {
        Statement write(_connection.get(), "INSERT OR REPLACE INTO preferences (key, value) VALUES (?, ?)");
        Statement remove(_connection.get(), "DELETE FROM preferences WHERE key = ?");
        Execute("BEGIN");
        if (whole)
            Execute("DELETE FROM preferences");
        for (const std::string& key : changed) {
            const auto entry = values.find(key);
            Statement& statement = entry == values.end() ? remove : write;
            statement.Bind(1, key);
            if (entry != values.end())
                std::visit([&](const auto& value) { statement.Bind(2, value); }, entry->second);
            statement.Run();
        }
        Statement count(_connection.get(), "INSERT OR REPLACE INTO counters (name, value) VALUES ('writes', ?)");
        count.Bind(1, _writeNumber + 1);
        count.Run();
        Execute("COMMIT");
        // Raised only after the commit, so that a failed Store does not advance the count.
        ++_writeNumber;
    } catch (const Error&) {
        // Some failures roll back by themselves, so this one's result says nothing.
        sqlite3_exec(_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void PreferenceDatabase::Checkpoint() {
    Execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

void PreferenceDatabase::Forget() {
    // The flag must be set while the connection is open. A second call does nothing, and Load and
    // Store can't be used afterwards.
    if (_connection)
        SetCheckpointOnClose(_connection.get(), false);
    _connection.reset();
}

namespace {

/// The first "<file>.<why>-N" that is free, with its side files.
std::string FreeNameAside(const fs::path& file, std::string_view why) {
    return Files::FreeNameAside(file, why, {"-wal", "-shm"});
}

}

// The log goes first: if the second rename fails, no log is left at the old path for another
// database to pick up.
fs::path PreferenceDatabase::MoveAside(const fs::path& file, std::string_view why) {
    const std::string aside = FreeNameAside(file, why);
    // A rename moves a link itself, and a folder whole, never what it leads to.
    for (const char* suffix : {"-wal", ""}) {
        if (Files::StandsAt(file.string() + suffix))
            fs::rename(file.string() + suffix, aside + suffix);
    }
    return aside;
}

// Unlike MoveAside, this throws when there is no such file to rename.
fs::path PreferenceDatabase::MoveSideFileAside(const fs::path& file, std::string_view suffix, std::string_view why) {
    const std::string aside = FreeNameAside(file, why) + std::string(suffix);
    fs::rename(file.string() + std::string(suffix), aside);
    return aside;
}

fs::path PreferenceDatabase::MoveLogAside(const fs::path& file, std::string_view why) {
    return MoveSideFileAside(file, "-wal", why);
}

void PreferenceDatabase::Execute(const char* sql) {
    // sqlite3_exec runs several statements split by semicolons and stops at the first that fails;
    // rows are dropped for want of a callback.
    Check(_connection.get(), sqlite3_exec(_connection.get(), sql, nullptr, nullptr, nullptr));
}

}
