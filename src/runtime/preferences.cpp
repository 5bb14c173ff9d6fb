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
#include "runtime/side_files.h"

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

    /// Whether the folder at the path is still the one locked, rather than gone or another put in its place.
    bool IsAt(const fs::path& folder) const {
        struct stat held{};
        struct stat found{};
        return fstat(_descriptor, &held) == 0 && stat(folder.c_str(), &found) == 0 && held.st_dev == found.st_dev &&
               held.st_ino == found.st_ino;
    }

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
            const std::optional<std::string> text = SideFiles::Read(_file, MarkerBytes).Text;
            if (!text)
                return std::nullopt;
            std::size_t end = 0;
            const int64_t number = std::stoll(*text, &end);
            return end > 0 ? std::optional(number) : std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    void Write(int64_t number) {
        if (_descriptor < 0)
            _descriptor = SideFiles::OpenForWriting(_file);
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
    /// Its one number is written in 21 bytes.
    static constexpr std::size_t MarkerBytes = 64;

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
    /// The database file and its log as the game last left them, so that one put there by someone else shows. The log
    /// is absent at times.
    std::optional<FileStamp> Stamp;
    std::optional<FileStamp> LogStamp;
    /// The writes counted over the save's life, which a save written again whole goes on from.
    int64_t WriteNumber = 0;
    /// This many of the last writes that this device made were missing from the save at the start.
    int64_t LostWrites = 0;
    bool IsReadOnly = false;
    bool IsFailing = false;
    bool WasFoundDamaged = false;
    /// The save is being written again whole; once it is, the files beside it are made again too.
    bool IsWritingAgain = false;
    /// In real frame time.
    double NextTry = 0;
    double LastTry = 0;

    fs::path File() const { return Folder / "preferences.db"; }
    fs::path Log() const { return Folder / "preferences.db-wal"; }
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

void WarnOfLostWrites(Store& store, int64_t writeNumber) {
    store.WriteNumber = writeNumber;
    if (const std::optional<int64_t> written = store.Marker->Read(); written && *written > writeNumber) {
        store.LostWrites = *written - writeNumber;
        Diagnostics::Error(Format("The save is older than the last one that this device wrote: it lost {0} of its "
                                  "last writes, such as to a damaged log",
                                  store.LostWrites));
    }
}

/// A folder, a pipe, a link (to itself, to a device, to anywhere) or a device at the save's path can't be a save:
/// opened, it ends the start, blocks it, or leads the game's writes to another file. It is set aside as it stands, by
/// its name, and never opened, followed, emptied or deleted; the game begins a new save, as for a damaged one. So is
/// such a thing at the log's path or its index's, where the save itself is a file. Answers false when what was found
/// can't be moved, in a folder that the game may not write: it stays, and nothing is read.
bool SetAsideWhatIsNoFile(Store& store) {
    const std::string odd = Files::OddFileAt(store.File());
    std::error_code ignored;
    if (odd.empty()) {
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path side = store.File().string() + suffix;
            if (const std::string oddSide = Files::OddFileAt(side); !oddSide.empty()) {
                try {
                    const fs::path aside = PreferenceDatabase::MoveSideFileAside(store.File(), suffix, "damaged");
                    Diagnostics::Error(Format("Beside the save, {0} is {1}, not a file; it was moved to {2}",
                                              side.string(), oddSide, aside.string()));
                } catch (const fs::filesystem_error& error) {
                    Diagnostics::Error(Format("Beside the save, {0} is {1}, not a file, and can't be moved ({2})",
                                              side.string(), oddSide, error.code().message()));
                }
            }
        }
        return true;
    }
    try {
        const fs::path aside = PreferenceDatabase::MoveAside(store.File());
        // As for a damaged save: the player lost what this device wrote there, and is told so.
        const std::optional<int64_t> written = store.Marker->Read();
        store.WasFoundDamaged = written && *written > 0;
        store.Marker->Remove();
        Diagnostics::Error(
            Format("The save {0} is {1}, not a file; it was moved to {2}", store.File().string(), odd, aside.string()));
        return true;
    } catch (const fs::filesystem_error& error) {
        Diagnostics::Error(Format("The save {0} is {1}, not a file, and stays as it is ({2}): this session's progress "
                                  "can't be kept",
                                  store.File().string(), odd, error.code().message()));
        return false;
    }
}

/// A store without a save stays empty: its first flush creates the file.
void LoadSave(Store& store) {
    if (!SetAsideWhatIsNoFile(store)) {
        store.IsReadOnly = true;
        return;
    }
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
        store.LogStamp = StampOf(store.Log());
    } catch (const PreferenceDatabase::Error& error) {
        if (error.IsInUse) {
            // Another copy that holds the file, though not the folder, such as one whose folder was put back from a
            // copy under it.
            throw SaveFolderInUse(
                Format("Another copy of the game is already running on the save {0}", store.File().string()));
        }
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

/// What lies at a path, against what the game last left there.
enum class Found { Same, Missing, Other };

Found Compare(const fs::path& path, const std::optional<FileStamp>& left) {
    bool isMissing = false;
    const std::optional<FileStamp> stamp = StampOf(path, &isMissing);
    if (isMissing)
        return left ? Found::Missing : Found::Same;
    if (!stamp)
        return Found::Same; // It can't be looked at: the write tells.
    return left && *stamp == *left ? Found::Same : Found::Other;
}

/// Takes the folder at the path again, after it was deleted or another was put in its place: the lock and the count
/// of writes beside the save held the one that went. Throws when another copy of the game holds it, and so its save.
void TakeFolderAgain(Store& store) {
    std::error_code error;
    fs::create_directories(store.Folder, error);
    try {
        store.Lock = std::make_unique<FolderLock>(store.Folder);
    } catch (const SaveFolderInUse& inUse) {
        throw PreferenceDatabase::Error(inUse.what(), false, true);
    } catch (const std::exception&) {
        // The folder can't be made again: the write fails, and is tried again like any other.
    }
    // The one found there counts the writes of another save.
    fs::remove(store.Folder / "preferences.written", error);
}

/// The game holds its save and its log open, so a file deleted under it, or another put at its path (an older copy,
/// as a backup or sync tool puts one back, garbage, other bytes written into it, or the whole folder), would take the
/// session's writes with it, or away from the path, or into damage; and the next start would be a new game or an
/// older one. It is noticed at the next write: the game's own save is written there again whole, from what it holds,
/// and what was found there is kept aside.
void MakeAgainIfLost(Store& store) {
    if (!store.Database || !store.Stamp)
        return;
    std::error_code error;
    const bool folderIsGone = !fs::exists(store.Folder, error);
    const bool folderIsOther = !folderIsGone && store.Lock && !store.Lock->IsAt(store.Folder);
    // In a folder that is not the game's, nothing is.
    const auto foreign = [&](const fs::path& path) { return fs::exists(path, error) ? Found::Other : Found::Missing; };
    const bool isNewFolder = folderIsGone || folderIsOther;
    const Found save = isNewFolder ? foreign(store.File()) : Compare(store.File(), store.Stamp);
    const Found log = isNewFolder ? foreign(store.Log()) : Compare(store.Log(), store.LogStamp);
    if (save == Found::Same && log == Found::Same)
        return;
    if (isNewFolder)
        TakeFolderAgain(store);
    // Nothing at the path is to be folded into or removed on the way out: the whole save follows.
    store.Database->Forget();
    store.Database.reset();
    // Its descriptor may hold a file that went.
    store.Marker = std::make_unique<WriteMarker>(store.Folder / "preferences.written");
    const std::string file = store.File().string();
    try {
        if (save == Found::Missing) {
            // A log left without its file belonged to it, and would be read into the new one.
            fs::remove(store.Log(), error);
            Diagnostics::Error(Format("The save {0} was deleted while the game ran; it is written again whole", file));
        } else if (save == Found::Other) {
            // The game's own log belonged to the file that went.
            if (log == Found::Same)
                fs::remove(store.Log());
            const fs::path aside = PreferenceDatabase::MoveAside(store.File(), "replaced");
            Diagnostics::Error(Format("The save {0} was replaced or changed while the game ran{1}; it is written again "
                                      "whole, and what was found there is kept as {2}",
                                      file, folderIsOther ? ", folder and all" : "", aside.string()));
        } else if (log == Found::Missing) {
            Diagnostics::Error(
                Format("The save's log {0}-wal was deleted while the game ran; the save is written again whole", file));
        } else {
            const fs::path aside = PreferenceDatabase::MoveLogAside(store.File(), "replaced");
            Diagnostics::Error(Format("The save's log {0}-wal was replaced or changed while the game ran; the save is "
                                      "written again whole, and what was found there is kept as {1}",
                                      file, aside.string()));
        }
    } catch (const std::exception& failure) {
        Diagnostics::Error(Format("The save {0} was replaced or changed while the game ran, and what was found can't "
                                  "be moved aside ({1}); it is written again whole",
                                  file, failure.what()));
        fs::remove(store.Log(), error);
        if (save != Found::Same)
            fs::remove(store.File(), error);
    }
    WriteAllAgain(store);
}

/// Whatever became of a write, the files are as the game left them.
void StampAfterWrite(Store& store) {
    if (!store.Database)
        return;
    store.Stamp = StampOf(store.File());
    store.LogStamp = StampOf(store.Log());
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
    try {
        MakeAgainIfLost(store);
        if (!store.Database) {
            std::error_code ignored;
            fs::create_directories(store.Folder, ignored);
            store.Database = std::make_unique<PreferenceDatabase>(store.File());
            store.Database->CountOnFrom(store.WriteNumber);
        }
        store.Database->Store(store.Values, store.Changed, store.IsWritingAgain);
        StampAfterWrite(store);
        store.WriteNumber = store.Database->WriteNumber();
        store.Marker->Write(store.WriteNumber);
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

int64_t Preferences::LostWrites() {
    return Current().LostWrites;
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
