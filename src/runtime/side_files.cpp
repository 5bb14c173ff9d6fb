/*
 * Reads, replaces and appends to small files, moving aside anything at their path that is no
 * ordinary file. Each operation looks at the path first, and those that open a descriptor here
 * check again what they opened, since the path may change in between. A failed read comes back as
 * a damaged result, while a failed append throws.
 */
#include "runtime/side_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/format.h"

namespace Pelagrin::SideFiles {

namespace {

namespace fs = std::filesystem;

void Tell(const Report& report, const std::string& text) {
    if (report)
        report(text);
    else
        Diagnostics::Error(text);
}

/// `what` says what stood there: "is a pipe, not a file", "can't be read (…)".
void SetAside(const fs::path& file, const std::string& what, const Report& report) {
    // A failed move is only reported, so the caller goes on with the odd file still in place.
    try {
        const fs::path aside = Files::MoveAside(file, "damaged");
        Tell(report, Format("Beside the save, {0} {1}; it was moved to {2}", file.string(), what, aside.string()));
    } catch (const fs::filesystem_error& error) {
        Tell(report,
             Format("Beside the save, {0} {1}, and can't be moved ({2})", file.string(), what, error.code().message()));
    }
}

/// Opens an ordinary file only, without following a link and without waiting on a pipe: -1 otherwise, with `errno`.
int OpenOrdinary(const fs::path& file, int flags, unsigned mode) {
    const int descriptor = open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (descriptor < 0)
        return -1;
    struct stat found{};
    // Asks about the opened descriptor, not the path, so the answer holds for the very file that
    // will be used.
    if (fstat(descriptor, &found) != 0 || !S_ISREG(found.st_mode)) {
        close(descriptor);
        // Set after close, which may change `errno` itself.
        errno = EINVAL;
        return -1;
    }
    return descriptor;
}

/// Opens for writing, setting aside what is no file, also one that came between the look and the opening.
int OpenToWrite(const fs::path& file, int flags, unsigned mode, const Report& report) {
    SetAsideWhatIsNoFile(file, report);
    const int descriptor = OpenOrdinary(file, flags, mode);
    // Tries again only if something odd was found, and only once, so a path that keeps changing
    // can't hold the caller in a loop.
    if (descriptor >= 0 || !SetAsideWhatIsNoFile(file, report))
        return descriptor;
    return OpenOrdinary(file, flags, mode);
}

[[noreturn]] void Fail(const fs::path& file) {
    throw std::system_error(errno, std::generic_category(), "Can't write " + file.string());
}

}

bool SetAsideWhatIsNoFile(const fs::path& file, const Report& report) {
    const std::string odd = Files::OddFileAt(file);
    if (odd.empty())
        return false;
    SetAside(file, Format("is {0}, not a file", odd), report);
    // Also true when the move failed: it tells that something odd was found, not that the path is
    // now free.
    return true;
}

Found Read(const fs::path& file, std::size_t limit, const Report& report) {
    if (SetAsideWhatIsNoFile(file, report))
        return {.WasDamaged = true};
    const int descriptor = OpenOrdinary(file, O_RDONLY, 0);
    if (descriptor < 0) {
        // A missing file is normal and not damage: no text, and WasDamaged stays false.
        if (errno == ENOENT)
            return {};
        // Kept now, because the calls that follow may change `errno`.
        const int reason = errno;
        if (!SetAsideWhatIsNoFile(file, report))
            SetAside(file, Format("can't be read ({0})", std::strerror(reason)), report);
        return {.WasDamaged = true};
    }
    // Sized by what the file says it holds, and never read past the bound: a file may grow while it is read.
    struct stat found{};
    fstat(descriptor, &found);
    // The extra byte leaves room to notice more data. With a limit of 100 and a stated size of 40
    // the buffer holds 41; if the file grows it becomes 82, then 101. Filling all 101 proves the
    // file too long, and reading stops.
    std::string text(std::min(static_cast<std::size_t>(std::max<off_t>(found.st_size, 0)), limit) + 1, '\0');
    std::size_t size = 0;
    ssize_t got = 0;
    while ((got = read(descriptor, text.data() + size, text.size() - size)) > 0) {
        size += static_cast<std::size_t>(got);
        if (size == text.size() && size <= limit)
            text.resize(std::min(size * 2, limit + 1));
        else if (size == text.size())
            break;
    }
    const int reason = errno;
    close(descriptor);
    if (got < 0) {
        SetAside(file, Format("can't be read ({0})", std::strerror(reason)), report);
        return {.WasDamaged = true};
    }
    if (size > limit) {
        SetAside(file, Format("holds more than {0} bytes", limit), report);
        return {.WasDamaged = true};
    }
    // An empty file gives empty text, which differs from the absent text of a missing file.
    text.resize(size);
    return {.Text = std::move(text)};
}

void Write(const fs::path& file, std::string_view text, const Report& report) {
    SetAsideWhatIsNoFile(file, report);
    Files::WriteText(file, text);
}

void Append(const fs::path& file, std::string_view text, const Report& report) {
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    const int descriptor = OpenToWrite(file, O_WRONLY | O_APPEND | O_CREAT, 0644, report);
    if (descriptor < 0)
        Fail(file);
    // One write may take only part: if 60 of 100 bytes go out, the next round sends the other 40.
    // An interrupted call is repeated.
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop might never end.
        if (written <= 0) {
            const int reason = errno;
            close(descriptor);
            // Fail builds its message from `errno`, which close may have changed.
            errno = reason;
            Fail(file);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    close(descriptor);
}

int OpenForWriting(const fs::path& file, unsigned mode, const Report& report) {
    // Without O_TRUNC the present contents stay until they are overwritten. The caller must close
    // the descriptor.
    return OpenToWrite(file, O_WRONLY | O_CREAT, mode, report);
}

}
