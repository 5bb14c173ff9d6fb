/*
 * Reads, writes and renames whole files through C streams and POSIX calls, with failures thrown as
 * exceptions. Replacing a file goes through a draft beside it, which takes the target's name only
 * after all its text has been written and flushed. Questions about what stands at a path use
 * `lstat`, so a link is seen as itself, and moving something aside builds on them to find a free
 * name.
 */
#include "runtime/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pelagrin::Files {

namespace {

namespace fs = std::filesystem;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

[[noreturn]] void Fail(const char* action, const fs::path& path) {
    // Copied first, since building the message can overwrite `errno`.
    const int reason = errno;
    throw std::system_error(reason, std::generic_category(), std::string("Can't ") + action + " " + path.string());
}

void Write(const fs::path& path, const char* mode, std::string_view text) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    const File file(std::fopen(path.c_str(), mode));
    // The text is written as one item, so anything but 1 means it is incomplete. Empty text is
    // skipped because `fwrite` answers 0 for it even without an error. The flush brings out errors
    // that buffering would otherwise hold back until the close.
    if (!file || (!text.empty() && std::fwrite(text.data(), text.size(), 1, file.get()) != 1) ||
        std::fflush(file.get()) != 0)
        Fail("write", path);
}

}

std::string ReadText(const fs::path& path) {
    if (auto text = TryReadText(path))
        return std::move(*text);
    Fail("read", path);
}

std::optional<std::string> TryReadText(const fs::path& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::string text;
    char chunk[16384];
    while (const std::size_t size = std::fread(chunk, 1, sizeof chunk, file.get()))
        text.append(chunk, size);
    // `fread` answers 0 at the end and on an error alike; without this check, a half-read file
    // would pass for a whole one.
    if (std::ferror(file.get()))
        return std::nullopt;
    return text;
}

void WriteText(const fs::path& path, std::string_view text) {
    // Stands in the target's folder, `a.json.new` for `a.json`, because a rename cannot cross file
    // systems.
    const fs::path draft = path.string() + ".new";
    // The draft is the game's own name: whatever stands there, a link or a pipe put in its way included, goes.
    unlink(draft.c_str());
    // With `x`, opening fails if something has taken the draft's name since the removal, instead
    // of writing into it.
    Write(draft, "wbx", text);
    fs::rename(draft, path);
}

void AppendText(const fs::path& path, std::string_view text) {
    Write(path, "ab", text);
}

std::string OddFileAt(const fs::path& path) {
    struct stat found{};
    if (lstat(path.c_str(), &found) != 0 || S_ISREG(found.st_mode))
        return {};
    if (S_ISDIR(found.st_mode))
        return "a folder";
    if (S_ISLNK(found.st_mode))
        return "a link";
    if (S_ISFIFO(found.st_mode))
        return "a pipe";
    if (S_ISSOCK(found.st_mode))
        return "a socket";
    return "a device";
}

bool StandsAt(const fs::path& path) {
    struct stat found{};
    return lstat(path.c_str(), &found) == 0;
}

// For `a.db`, "bad" and the side "-wal", an existing `a.db.bad-1-wal` rules out number 1 even if
// `a.db.bad-1` is free, and the answer is `a.db.bad-2`. Nothing is created under that name.
fs::path FreeNameAside(const fs::path& path, std::string_view why, std::initializer_list<std::string_view> sides) {
    const auto isTaken = [&](const std::string& name) {
        return StandsAt(name) ||
               std::ranges::any_of(sides, [&](std::string_view side) { return StandsAt(name + std::string(side)); });
    };
    std::string aside;
    for (int number = 1; aside.empty() || isTaken(aside); ++number)
        aside = fmt::format("{}.{}-{}", path.string(), why, number);
    return aside;
}

fs::path MoveAside(const fs::path& path, std::string_view why) {
    const fs::path aside = FreeNameAside(path, why);
    fs::rename(path, aside);
    return aside;
}

fs::path ProgramFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

TemporaryFolder::TemporaryFolder() {
    // `mkdtemp` replaces the X letters in this string, so the path is taken from it only
    // afterwards.
    std::string name = fs::temp_directory_path() / "pelagrin-XXXXXX";
    if (!mkdtemp(name.data()))
        Fail("create", name);
    _path = name;
}

TemporaryFolder::~TemporaryFolder() {
    // Takes the error in place of an exception, which would end the program if it left a
    // destructor.
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

}
