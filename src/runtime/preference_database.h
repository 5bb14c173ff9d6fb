#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace Pelagrin {

/// The SQLite file behind Preferences. Failures throw Error.
class PreferenceDatabase {
public:
    /// In the order of Preferences::Type.
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    using Keys = std::set<std::string, std::less<>>;

    struct Error : std::runtime_error {
        Error(const std::string& message, bool isDamage, bool isInUse = false)
            : std::runtime_error(message), IsDamage(isDamage), IsInUse(isInUse) {}

        /// The file's content is at fault, rather than the disk or the access rights.
        bool IsDamage;
        /// Another process holds the file.
        bool IsInUse;
    };

    explicit PreferenceDatabase(const std::filesystem::path& file);

    struct Snapshot {
        Values Content;
        int64_t WriteNumber = 0;
    };
    /// Reads a save that can't be written, such as one in a read-only folder, from a copy elsewhere.
    static Snapshot ReadCopy(const std::filesystem::path& file);

    Values Load();
    /// Stores the changed keys in one transaction, and deletes those that have no value. `whole` replaces the file's
    /// content with `values`, whatever it held.
    void Store(const Values& values, const Keys& changed, bool whole = false);
    /// Moves what the log holds into the database file and empties the log, so that a damaged log costs only what
    /// was stored after this.
    void Checkpoint();
    /// Counts the transactions that Store committed over the save's life; 0 for a save older than the count.
    int64_t WriteNumber() const { return _writeNumber; }
    /// Goes on counting from another file's count, as for a save written again whole in place of one that was lost.
    void CountOnFrom(int64_t writeNumber) { _writeNumber = std::max(_writeNumber, writeNumber); }
    /// Closes without folding the log into the file and without touching either: for a save whose file or log at
    /// the path are no longer the ones that it holds open.
    void Forget();

    /// Renames a closed database and its log to a name that is still free, "preferences.db.<why>-N", and answers
    /// that name.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view why = "damaged");
    /// The same for the log alone, as "preferences.db.<why>-N-wal".
    static std::filesystem::path MoveLogAside(const std::filesystem::path& file, std::string_view why);
    /// The same for one file beside it, such as the log ("-wal") or its index ("-shm").
    static std::filesystem::path MoveSideFileAside(const std::filesystem::path& file, std::string_view suffix,
                                                   std::string_view why);

private:
    struct CloseConnection {
        void operator()(sqlite3* connection) const;
    };

    void Execute(const char* sql);

    std::unique_ptr<sqlite3, CloseConnection> _connection;
    int64_t _writeNumber = 0;
};

}
