#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

/// Whole files as strings of bytes. Failures throw std::runtime_error with the path and the reason.
namespace Pelagrin::Files {

std::string ReadText(const std::filesystem::path& path);
/// Nothing when the file is missing or unreadable.
std::optional<std::string> TryReadText(const std::filesystem::path& path);

/// Replaces the file in one step, so that a crash leaves the old content or the new. Makes missing folders.
void WriteText(const std::filesystem::path& path, std::string_view text);
void AppendText(const std::filesystem::path& path, std::string_view text);

/// What stands at the path and is no ordinary file, as it stands (a link is not followed): "a folder", "a link",
/// "a pipe", "a socket" or "a device"; empty for an ordinary file or for nothing.
std::string OddFileAt(const std::filesystem::path& path);
/// Whether anything stands at the path, a link to itself or to nowhere included.
bool StandsAt(const std::filesystem::path& path);
/// The first "<path>.<why>-N" at which nothing stands, nor at that name followed by any of `sides` ("-wal").
std::filesystem::path FreeNameAside(const std::filesystem::path& path, std::string_view why,
                                    std::initializer_list<std::string_view> sides = {});
/// Renames what stands at the path, as it stands, to `FreeNameAside(path, why)`, and answers that name: a link moves
/// itself and a folder goes whole, never what they lead to. Throws std::filesystem::filesystem_error.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view why);

/// The folder of the running program.
std::filesystem::path ProgramFolder();

/// A new, empty folder that is removed with all it holds when this object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}
