#pragma once

#include <filesystem>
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
