#include "runtime/preferences.h"

#include <cerrno>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/preference_database.h"

namespace Pelagrin {

namespace {

namespace fs = std::filesystem;

/// Keeps other copies of the game out of a folder. The system releases it however the process ends.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : _descriptor(open(folder.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (_descriptor < 0)
            throw std::system_error(errno, std::generic_category(), "Can't open the save folder " + folder.string());
        if (flock(_descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(_descriptor);
            throw SaveFolderInUse("Another copy of the game is already running on the save folder " + folder.string());
        }
    }
    FolderLock(const FolderLock&) = delete;
    ~FolderLock() { close(_descriptor); }

private:
    int _descriptor;
};

/// After a failed write, as on a full disk, the frames leave the save alone for this long.
constexpr double RetrySeconds = 3;
/// SQLite's smallest page: a shorter file was cut off, since even a new save holds a page.
constexpr std::uintmax_t SmallestSave = 512;

/// The write number of the last transaction, kept beside the save: a save that comes back with a smaller one lost
/// its last writes, such as to a damaged log. Written in place without waiting for the disk, it costs a frame little.
class WriteMarker {
public:
    explicit WriteMarker(fs::path file) : _file(std::move(file)) {}
    WriteMarker(const WriteMarker&) = delete;
    ~WriteMarker() {
        if (_descriptor >= 0)
            close(_descriptor);
    }

    /// Nothing when there is none, or when it can't be read.
    std::optional<int64_t> Read() const {
        try {
            const std::string text = Files::ReadText(_file);
            std::size_t end = 0;
            const int64_t number = std::stoll(text, &end);
            return end > 0 ? std::optional(number) : std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    void Write(int64_t number) {
        if (_descriptor < 0)
            _descriptor = open(_file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // The width is fixed, so that each write covers the last whole.
        const std::string text = fmt::format("{:20}\n", number);
        if (_descriptor >= 0 && pwrite(_descriptor, text.data(), text.size(), 0) < 0) {
            // A full disk: the next write tries again, and reading a marker that is behind warns of nothing.
        }
    }

    void Remove() {
        std::error_code ignored;
        fs::remove(_file, ignored);
    }

private:
    fs::path _file;
    int _descriptor = -1;
};

/// Which file lies at a path, and as whom the game last left it: another file renamed there, or other bytes written
/// into it, differ.
struct FileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    bool operator==(const FileStamp& other) const {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

/// Nothing when the path can't be looked at; `missing` tells a file that is not there from one that can't be seen.
std::optional<FileStamp> StampOf(const fs::path& path, bool* missing = nullptr) {
    struct stat status{};
    if (stat(path.c_str(), &status) != 0) {
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

using RewriteListeners = std::vector<std::function<void(const fs::path&)>>;
RewriteListeners& WrittenAgainListeners() {
    static RewriteListeners listeners;
    return listeners;
}

struct Store {
    fs::path Folder;
    std::unique_ptr<FolderLock> Lock;
    /// Null in memory, while a new save can't be created, and for a save that can't be written.
    std::unique_ptr<PreferenceDatabase> Database;
    std::unique_ptr<WriteMarker> Marker;
    PreferenceDatabase::Values Values;
    PreferenceDatabase::Keys Changed;
    PreferenceDatabase::Keys ReportedMismatches;
    /// Text still to be made, by key; see `SetStringLater`.
    std::map<std::string, std::function<std::string()>, std::less<>> Later;
    /// The database file as the game last left it, so that one put there by someone else shows.
    std::optional<FileStamp> Stamp;
    bool IsReadOnly = false;
    bool IsFailing = false;
    bool WasFoundDamaged = false;
    /// The save is being written again whole; once it is, the files beside it are made again too.
    bool IsWritingAgain = false;
    /// In real frame time.
    double NextTry = 0;
    double LastTry = 0;

    fs::path File() const { return Folder / "preferences.db"; }
};

Store& Current() {
    static Store store;
    return store;
}

bool IsWritable(const fs::path& path) {
    return access(path.c_str(), W_OK) == 0;
}

/// Where the game may not write, it keeps what it reads, and the session's changes end with it.
bool CanWrite(const Store& store) {
    const fs::path file = store.File();
    const fs::path log = file.string() + "-wal";
    return IsWritable(store.Folder) && (!fs::exists(file) || IsWritable(file)) && (!fs::exists(log) || IsWritable(log));
}

void WarnOfLostWrites(const Store& store, int64_t writeNumber) {
    if (const std::optional<int64_t> written = store.Marker->Read(); written && *written > writeNumber) {
        Diagnostics::Error(Format("The save is older than the last one that this device wrote: it lost {0} of its "
                                  "last writes, such as to a damaged log",
                                  *written - writeNumber));
    }
}

/// A store without a save stays empty: its first flush creates the file.
void LoadSave(Store& store) {
    store.IsReadOnly = !CanWrite(store);
    if (store.IsReadOnly)
        Diagnostics::Error(
            Format("The save {0} can't be written: this session's progress can't be kept", store.File().string()));
    if (!fs::exists(store.File())) {
        // A new save counts its writes from the start.
        if (!store.IsReadOnly)
            store.Marker->Remove();
        return;
    }
    try {
        if (fs::file_size(store.File()) < SmallestSave)
            throw PreferenceDatabase::Error("it is cut off", true);
        if (store.IsReadOnly) {
            PreferenceDatabase::Snapshot snapshot = PreferenceDatabase::ReadCopy(store.File());
            store.Values = std::move(snapshot.Content);
            WarnOfLostWrites(store, snapshot.WriteNumber);
            return;
        }
        auto database = std::make_unique<PreferenceDatabase>(store.File());
        store.Values = database->Load();
        WarnOfLostWrites(store, database->WriteNumber());
        store.Database = std::move(database);
        store.Stamp = StampOf(store.File());
    } catch (const PreferenceDatabase::Error& error) {
        if (!error.IsDamage) {
            // Starting empty would later overwrite progress that is still there.
            throw std::runtime_error(Format("Can't open the save {0}: {1}", store.File().string(), error));
        }
        if (store.IsReadOnly) {
            Diagnostics::Error(Format("The save is damaged ({0}), and stays as it is", error));
            return;
        }
        const fs::path aside = PreferenceDatabase::MoveAside(store.File());
        // This device's last write left a sound save: the player lost progress, and is told so.
        const std::optional<int64_t> written = store.Marker->Read();
        store.WasFoundDamaged = written && *written > 0;
        store.Marker->Remove();
        Diagnostics::Error(Format("The save is damaged ({0}); it was moved to {1}", error, aside.string()));
    }
}

void WriteAllAgain(Store& store) {
    for (const auto& [key, value] : store.Values)
        store.Changed.insert(key);
    store.IsWritingAgain = true;
}

/// A save deleted while the game runs, folder and all, would take the session's writes with it, and the next start
/// would be a new game: the save is made again where it was, whole.
void MakeAgainAfterDeletion(Store& store) {
    Diagnostics::Error(
        Format("The save {0} was deleted while the game ran; it is written again whole", store.File().string()));
    store.Database.reset();
    std::error_code error;
    fs::create_directories(store.Folder, error);
    try {
        store.Lock = std::make_unique<FolderLock>(store.Folder);
    } catch (const std::exception&) {
        // The folder can't be made again: the write fails, and is tried again like any other.
    }
    // Its descriptor held the deleted file.
    store.Marker = std::make_unique<WriteMarker>(store.Folder / "preferences.written");
    store.Marker->Remove();
    WriteAllAgain(store);
}

/// Another file renamed over the save (an older copy, as a backup or sync tool restores one) or other bytes written
/// into it would take the session's writes away from the path, or damage what they land in: the game's own save is
/// written there again whole, and what was found there is kept aside.
void MakeAgainAfterReplacement(Store& store) {
    // Closing folds the log into the file that the game held, which is no longer the save, and removes the log.
    store.Database.reset();
    try {
        const fs::path aside = PreferenceDatabase::MoveAside(store.File(), "replaced");
        Diagnostics::Error(Format("The save {0} was replaced or changed while the game ran; it is written again whole, "
                                  "and what was found there is kept as {1}",
                                  store.File().string(), aside.string()));
    } catch (const std::exception& error) {
        Diagnostics::Error(Format("The save {0} was replaced or changed while the game ran, and can't be moved "
                                  "aside ({1}); it is written again whole",
                                  store.File().string(), error.what()));
        std::error_code ignored;
        fs::remove(store.File(), ignored);
    }
    WriteAllAgain(store);
}

/// The game holds its save open: a file deleted, or another put at its path, is noticed at the next write.
void MakeAgainIfLost(Store& store) {
    if (!store.Database || !store.Stamp)
        return;
    bool isMissing = false;
    const std::optional<FileStamp> stamp = StampOf(store.File(), &isMissing);
    if (isMissing)
        MakeAgainAfterDeletion(store);
    else if (stamp && *stamp != *store.Stamp)
        MakeAgainAfterReplacement(store);
}

/// Whatever became of a write, the file is as the game left it.
void StampAfterWrite(Store& store) {
    if (store.Database)
        store.Stamp = StampOf(store.File());
}

void TellWrittenAgain(Store& store) {
    if (!std::exchange(store.IsWritingAgain, false))
        return;
    for (const auto& listener : WrittenAgainListeners()) {
        try {
            listener(store.Folder);
        } catch (const std::exception& error) {
            Diagnostics::Error(Format("Can't make again a file beside the save ({0})", error));
        }
    }
}

/// Answers whether all changes are stored.
bool Write(Store& store) {
    if (store.Changed.empty() || store.Folder.empty() || store.IsReadOnly)
        return true;
    store.LastTry = FrameTime::Now(TimeKind::Real);
    MakeAgainIfLost(store);
    try {
        if (!store.Database) {
            std::error_code ignored;
            fs::create_directories(store.Folder, ignored);
            store.Database = std::make_unique<PreferenceDatabase>(store.File());
        }
        store.Database->Store(store.Values, store.Changed);
        StampAfterWrite(store);
        store.Marker->Write(store.Database->WriteNumber());
        store.Changed.clear();
        store.IsFailing = false;
        TellWrittenAgain(store);
        return true;
    } catch (const PreferenceDatabase::Error& error) {
        StampAfterWrite(store);
        store.NextTry = store.LastTry + RetrySeconds;
        if (!std::exchange(store.IsFailing, true))
            Diagnostics::Error(Format("Can't write the save ({0}); the changes are kept and tried again", error));
        return false;
    }
}

void Set(std::string_view key, PreferenceDatabase::Value value);

/// Makes the text that was left for later under the key.
void Settle(std::string_view key) {
    Store& store = Current();
    if (store.Later.empty())
        return;
    const auto later = store.Later.find(key);
    if (later == store.Later.end())
        return;
    const std::function<std::string()> text = std::move(later->second);
    store.Later.erase(later);
    try {
        Set(key, text());
    } catch (const std::exception& error) {
        Diagnostics::Error(Format("Can't make the preference \"{0}\" ({1}); it keeps its last value", key, error));
    }
}

/// Another write or a deletion replaces text that was left for later.
void Drop(std::string_view key) {
    auto& later = Current().Later;
    if (const auto found = later.find(key); found != later.end())
        later.erase(found);
}

void SettleAll() {
    while (!Current().Later.empty())
        Settle(std::string(Current().Later.begin()->first));
}

template <typename T>
const T* Find(std::string_view key) {
    Settle(key);
    Store& store = Current();
    const auto entry = store.Values.find(key);
    if (entry == store.Values.end())
        return nullptr;
    const T* value = std::get_if<T>(&entry->second);
    if (!value && store.ReportedMismatches.emplace(key).second)
        Diagnostics::Error(Format("The preference \"{0}\" was read as a type that it does not hold", key));
    return value;
}

void Set(std::string_view key, PreferenceDatabase::Value value) {
    Store& store = Current();
    if (const auto entry = store.Values.find(key); entry != store.Values.end() && entry->second == value)
        return;
    store.Values.insert_or_assign(std::string(key), std::move(value));
    store.Changed.emplace(key);
}

}

void Preferences::Open(const fs::path& folder) {
    Store store{.Folder = fs::absolute(folder)};
    Close();
    fs::create_directories(store.Folder);
    store.Lock = std::make_unique<FolderLock>(store.Folder);
    store.Marker = std::make_unique<WriteMarker>(store.Folder / "preferences.written");
    LoadSave(store);
    Current() = std::move(store);
}

void Preferences::OpenInMemory() {
    Close();
}

void Preferences::Close() {
    Checkpoint();
    Current().Later.clear();
    Current().Database.reset();
    Current() = {};
}

void Preferences::Flush() {
    Store& store = Current();
    const double now = FrameTime::Now(TimeKind::Real);
    // Time starts again with a new game in the same process.
    SettleAll();
    if (store.IsFailing && now < store.NextTry && now >= store.LastTry)
        return;
    Write(store);
}

void Preferences::Checkpoint() {
    SettleAll();
    Store& store = Current();
    if (!Write(store) || !store.Database)
        return;
    try {
        store.Database->Checkpoint();
    } catch (const PreferenceDatabase::Error& error) {
        // The log keeps everything, so this costs nothing yet.
        Diagnostics::Warning(Format("Can't fold the save's log into it ({0})", error));
    }
    StampAfterWrite(store);
}

bool Preferences::IsReadOnly() {
    return Current().IsReadOnly;
}

bool Preferences::IsFailing() {
    return Current().IsFailing;
}

bool Preferences::WasFoundDamaged() {
    return Current().WasFoundDamaged;
}

void Preferences::WhenWrittenAgain(std::function<void(const fs::path& folder)> listener) {
    WrittenAgainListeners().push_back(std::move(listener));
}

const fs::path& Preferences::Folder() {
    return Current().Folder;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
    Drop(key);
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Drop(key);
    Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Drop(key);
    Set(key, std::string(value));
}

void Preferences::SetStringLater(std::string_view key, std::function<std::string()> text) {
    Current().Later.insert_or_assign(std::string(key), std::move(text));
}

bool Preferences::HasKey(std::string_view key) {
    Settle(key);
    return Current().Values.contains(key);
}

std::optional<Preferences::Type> Preferences::TypeOf(std::string_view key) {
    Settle(key);
    const auto entry = Current().Values.find(key);
    if (entry == Current().Values.end())
        return std::nullopt;
    return static_cast<Type>(entry->second.index());
}

void Preferences::DeleteKey(std::string_view key) {
    Drop(key);
    if (Current().Values.erase(std::string(key)) > 0)
        Current().Changed.emplace(key);
}

void Preferences::DeleteAll() {
    for (const std::string& key : Keys())
        DeleteKey(key);
}

std::vector<std::string> Preferences::Keys() {
    SettleAll();
    std::vector<std::string> keys;
    for (const auto& entry : Current().Values)
        keys.push_back(entry.first);
    return keys;
}

}
