#include "runtime/preferences.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "runtime/diagnostics.h"
#include "runtime/format.h"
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

struct Store {
    fs::path Folder;
    std::unique_ptr<FolderLock> Lock;
    /// Null in memory, and while a new save can't be created.
    std::unique_ptr<PreferenceDatabase> Database;
    PreferenceDatabase::Values Values;
    PreferenceDatabase::Keys Changed;
    PreferenceDatabase::Keys ReportedMismatches;
    bool IsFailing = false;

    fs::path File() const { return Folder / "preferences.db"; }
};

Store& Current() {
    static Store store;
    return store;
}

/// A store without a save stays empty: its first flush creates the file.
void LoadSave(Store& store) {
    if (!fs::exists(store.File()))
        return;
    try {
        auto database = std::make_unique<PreferenceDatabase>(store.File());
        store.Values = database->Load();
        store.Database = std::move(database);
    } catch (const PreferenceDatabase::Error& error) {
        if (error.IsDamage) {
            const fs::path aside = PreferenceDatabase::MoveAside(store.File());
            Diagnostics::Error(Format("The save is damaged ({0}); it was moved to {1}", error, aside.string()));
        } else if (!fs::is_empty(store.File())) {
            // Starting empty would later overwrite progress that is still there.
            throw std::runtime_error(Format("Can't open the save {0}: {1}", store.File().string(), error));
        }
    }
}

template <typename T>
const T* Find(std::string_view key) {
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
    LoadSave(store);
    Current() = std::move(store);
}

void Preferences::OpenInMemory() {
    Close();
}

void Preferences::Close() {
    Flush();
    Current().Database.reset();
    Current() = {};
}

void Preferences::Flush() {
    Store& store = Current();
    if (store.Changed.empty() || store.Folder.empty())
        return;
    try {
        if (!store.Database)
            store.Database = std::make_unique<PreferenceDatabase>(store.File());
        store.Database->Store(store.Values, store.Changed);
        store.Changed.clear();
        store.IsFailing = false;
    } catch (const PreferenceDatabase::Error& error) {
        if (!std::exchange(store.IsFailing, true))
            Diagnostics::Error(Format("Can't write the save ({0}); the changes are kept and tried again", error));
    }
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
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
    return Current().Values.contains(key);
}

std::optional<Preferences::Type> Preferences::TypeOf(std::string_view key) {
    const auto entry = Current().Values.find(key);
    if (entry == Current().Values.end())
        return std::nullopt;
    return static_cast<Type>(entry->second.index());
}

void Preferences::DeleteKey(std::string_view key) {
    if (Current().Values.erase(std::string(key)) > 0)
        Current().Changed.emplace(key);
}

void Preferences::DeleteAll() {
    for (const std::string& key : Keys())
        DeleteKey(key);
}

std::vector<std::string> Preferences::Keys() {
    std::vector<std::string> keys;
    for (const auto& entry : Current().Values)
        keys.push_back(entry.first);
    return keys;
}

}
