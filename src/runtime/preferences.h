#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Pelagrin {

/// Another copy of the game has the save folder open.
class SaveFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The player's saved values. Reads come from memory, and Flush writes the changed keys in one transaction, so that a
/// frame's changes are stored whole or not at all. Until a folder is opened, values live in memory only.
class Preferences {
public:
    enum class Type { Int, Float, String };

    /// Closes what was open and loads the folder's save. A damaged save is moved aside and an empty one is started.
    /// A save that can't be written is read, and the session's changes live in memory only (IsReadOnly).
    /// Throws SaveFolderInUse, or std::runtime_error when the save is there but can't be reached.
    static void Open(const std::filesystem::path& folder);
    /// Closes what was open and starts empty.
    static void OpenInMemory();
    /// Flushes, and forgets the values.
    static void Close();
    /// The frame loop calls this at the end of each frame. After a failure the changes stay, and the frames try again
    /// after a few seconds.
    static void Flush();
    /// Writes the changes at once, even while a failed write waits, and folds the log into the save, so that a damaged
    /// log costs little. For the moments when little is going on and space may have come back: a level's end, a change
    /// of focus, quitting.
    static void Checkpoint();
    /// The save could be read but not written, as in a read-only folder: the session's progress is not kept.
    static bool IsReadOnly();
    /// The last write failed, as on a full disk: the changes wait in memory for the next try, and are lost if the
    /// game ends first.
    static bool IsFailing();
    /// The save that this device last wrote was found damaged at the start: it was moved aside, and a new game began.
    static bool WasFoundDamaged();
    /// The save found at the start lacked this many of the last writes that this device made, as to a log that was
    /// damaged, or replaced by an older copy before the game could notice; 0 when it is whole.
    static int64_t LostWrites();
    /// Adds a call for each time the save has been written again whole, in place of one deleted or replaced while the
    /// game ran, so that the files kept beside it are made again from what the game holds. It is given the folder.
    static void WhenWrittenAgain(std::function<void(const std::filesystem::path& folder)> listener);
    /// Empty while values live in memory only.
    static const std::filesystem::path& Folder();

    /// A key that holds another type gives the default, and logs an error the first time.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// Stored as the integers 0 and 1.
    static bool GetBool(std::string_view key, bool defaultValue = false) { return GetInt(key, defaultValue) != 0; }

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value) { SetInt(key, value); }
    /// Text that is made only when the key is next read, or at the flush: a value that changes several times in a
    /// frame is written out once. Any other write or a deletion of the key drops it. A failure to make it is logged,
    /// and the key keeps what it held.
    static void SetStringLater(std::string_view key, std::function<std::string()> text);

    static bool HasKey(std::string_view key);
    static std::optional<Type> TypeOf(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Sorted.
    static std::vector<std::string> Keys();
};

}
