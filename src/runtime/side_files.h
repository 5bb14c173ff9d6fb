#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The small files that the game keeps beside the save, in the save folder: the device's identifier, the key file, the
/// count of writes, the error logs and the analytics. Whatever stands at one of their paths and is no ordinary file (a
/// folder, a pipe, a socket, a device, a link to anything) is never opened or followed, which could block the game,
/// read without end or write into a file elsewhere: it is set aside as it stands, as "NAME.damaged-N", that is
/// reported, and the game goes on as if there were no file.
namespace Pelagrin::SideFiles {

/// Says what was set aside. By default an error is logged; a thread other than the main one passes its own.
using Report = std::function<void(const std::string&)>;

/// Sets aside whatever stands at the path and is no ordinary file, and reports it. Answers whether it did; one that
/// can't be moved, in a folder that the game may not write, stays, and is reported too.
bool SetAsideWhatIsNoFile(const std::filesystem::path& file, const Report& report = {});

/// What a read found.
struct Found {
    /// Nothing when there is no readable file of at most the limit.
    std::optional<std::string> Text;
    /// Something stood there that could not be read: no ordinary file, one that can't be read, or one longer than the
    /// limit. It was set aside, where it could be.
    bool WasDamaged = false;
};

/// Reads a file of at most `limit` bytes. One that can't be read or is longer is set aside as damaged too.
Found Read(const std::filesystem::path& file, std::size_t limit, const Report& report = {});

/// Replaces the file whole, in one step. Throws when it can't be written.
void Write(const std::filesystem::path& file, std::string_view text, const Report& report = {});
/// Adds to the end of the file, making it when there is none. Throws when it can't be written.
void Append(const std::filesystem::path& file, std::string_view text, const Report& report = {});
/// Opens the file for writing in place, making it when there is none (`mode` gives its permissions): a descriptor,
/// or -1 with `errno` set.
int OpenForWriting(const std::filesystem::path& file, unsigned mode = 0644, const Report& report = {});

}
