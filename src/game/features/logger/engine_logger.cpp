#include "game/features/logger/engine_logger.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "runtime/side_files.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::Logger {

namespace {

namespace fs = std::filesystem;

void OnEngineLog(Diagnostics::Severity severity, std::string_view text) {
    if (severity != Diagnostics::Severity::Error)
        return;
    const LogType type = text.starts_with("Unhandled exception") ? LogType::Exception : LogType::Error;
    EngineLogger::Log({std::string(text), Diagnostics::StackTrace(), type});
}

bool IsFull(const fs::path& file) {
    return fs::exists(file) && fs::file_size(file) > EngineLogger::MAX_FILE_SIZE_BYTES;
}

/// The writer's thread may not log: what it set aside is said with its failures.
void ReportOnTheWritersThread(const std::string& text);

const fs::path& Emptied(const fs::path& file) {
    SideFiles::Write(file, "", ReportOnTheWritersThread);
    return file;
}

struct LogFiles {
    explicit LogFiles(const fs::path& folder)
        : PathFirst(folder / "Logs_1.txt"), PathSecond(folder / "Logs_2.txt"), InfoPath(folder / "Info.txt") {}

    /// The files' own times say whose turn it is, so the order carries over from run to run.
    const fs::path& Target() const {
        for (const fs::path* file : {&PathFirst, &PathSecond})
            SideFiles::SetAsideWhatIsNoFile(*file, ReportOnTheWritersThread);
        if (!IsFull(PathFirst))
            return PathFirst;
        if (!fs::exists(PathSecond) || fs::last_write_time(PathSecond) < fs::last_write_time(PathFirst))
            return Emptied(PathSecond);
        return IsFull(PathSecond) ? Emptied(PathFirst) : PathSecond;
    }

    fs::path PathFirst;
    fs::path PathSecond;
    fs::path InfoPath;
};

/// Writes the files on a thread of its own, in the order asked: making a file in a fresh folder can take
/// milliseconds, which a frame has not got to spare.
class FileWriter {
public:
    ~FileWriter() {
        if (IsForked()) {
            // The thread and whatever held the lock stayed in the parent.
            std::ignore = _thread.release();
            return;
        }
        Drain();
        {
            const std::scoped_lock lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread)
            _thread->join();
    }

    void Post(std::function<void()> job) {
        if (IsForked()) {
            if (const std::optional<std::string> failure = Attempt(job))
                Report({*failure}, {});
            return;
        }
        {
            const std::scoped_lock lock(_mutex);
            _jobs.push_back(std::move(job));
            if (!_thread) {
                _owner = getpid();
                _thread = std::make_unique<std::thread>(&FileWriter::Run, this);
            }
        }
        _wake.notify_all();
    }

    /// Waits until every job posted so far is done, then reports on this thread what failed.
    void Drain() {
        if (IsForked())
            return;
        std::vector<std::string> failures;
        std::vector<std::string> notes;
        {
            std::unique_lock lock(_mutex);
            _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
            failures = std::exchange(_failures, {});
            notes = std::exchange(_notes, {});
        }
        Report(failures, notes);
    }

    /// Keeps a line about the files, such as one set aside, for the next report.
    void Note(const std::string& text) {
        if (IsForked()) {
            Diagnostics::Warning(text);
            return;
        }
        const std::scoped_lock lock(_mutex);
        _notes.push_back(text);
    }

    /// What failed since the last report, said on the caller's thread, since listeners are not for other threads.
    void ReportFailures() {
        if (IsForked())
            return;
        std::vector<std::string> failures;
        std::vector<std::string> notes;
        {
            const std::scoped_lock lock(_mutex);
            failures = std::exchange(_failures, {});
            notes = std::exchange(_notes, {});
        }
        Report(failures, notes);
    }

private:
    /// A copy of the process made by `fork` has no writer thread, and writes at once.
    bool IsForked() const { return _thread && _owner != getpid(); }

    static std::optional<std::string> Attempt(const std::function<void()>& job) {
        try {
            job();
        } catch (const std::exception& error) {
            return error.what();
        }
        return std::nullopt;
    }

    /// A warning, because an error would be sent to the very files that are failing.
    static void Report(const std::vector<std::string>& failures, const std::vector<std::string>& notes) {
        for (const std::string& note : notes)
            Diagnostics::Warning(note);
        for (const std::string& failure : failures)
            Diagnostics::Warning(Format("The error log can't be written: {0}", failure));
    }

    void Run() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty())
                return;
            std::function<void()> job = std::move(_jobs.front());
            _jobs.pop_front();
            _busy = true;
            lock.unlock();
            std::optional<std::string> failure = Attempt(job);
            lock.lock();
            _busy = false;
            if (failure)
                _failures.push_back(std::move(*failure));
            if (_jobs.empty())
                _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::string> _failures;
    std::vector<std::string> _notes;
    bool _busy = false;
    bool _stopping = false;
    pid_t _owner = 0;
    std::unique_ptr<std::thread> _thread;
};

FileWriter& Writer() {
    static FileWriter writer;
    return writer;
}

void ReportOnTheWritersThread(const std::string& text) {
    Writer().Note(text);
}

std::optional<LogFiles> logFiles;
/// This start's header, for a folder made again under the game.
std::string startHeader;
std::optional<Diagnostics::Listener> subscription;
std::optional<Diagnostics::ErrorRecorder> earlyErrors;

std::string HeaderOf(const ReportInfo& info) {
    return Format("Subject: {0}\nSession start time: {1:u}\nPlayerID: {2}\nAppVersion: {3}\nPlatform: {4}\nDevice: {5}",
                  info.Subject, info.Timestamp, info.PlayerId, info.AppVersion, info.Platform, info.Device);
}

}

ReportInfo InfoFileBuilder::GetInfo(const Platform::IDevice& device) {
    const Platform::AppInfo app = device.App();
    const Platform::DeviceInfo info = device.Info();
    return {.Subject = app.ProductName + " report",
            .Timestamp = DateTime::UtcNow(),
            .AppId = app.Identifier,
            .AppVersion = app.Version,
            .Platform = info.PlatformName,
            .Device = Format("{0} ({1}; {2})", info.Name, info.Model, info.OperatingSystem)};
}

void EngineLogger::HoldEarlyErrors() {
    Dispose();
    earlyErrors.emplace();
}

namespace {

void StartFiles(const LogFiles& files, std::string header) {
    Writer().Post([files, header = std::move(header)] {
        SideFiles::Append(files.PathFirst, "", ReportOnTheWritersThread);
        SideFiles::Append(files.PathSecond, "", ReportOnTheWritersThread);
        SideFiles::Append(files.InfoPath, header, ReportOnTheWritersThread);
    });
}

/// The files go with the save: where the save was written again after its folder was deleted, this start's header is
/// too, and the log files begin again.
void WriteAgainWithTheSave(const fs::path& folder) {
    if (!logFiles || logFiles->InfoPath.parent_path() != folder || Files::StandsAt(logFiles->InfoPath))
        return;
    StartFiles(*logFiles, startHeader);
}

}

void EngineLogger::Initialize(Borrowed<Platform::IDevice> device) {
    [[maybe_unused]] static const bool isWrittenWithTheSave = [] {
        Preferences::WhenWrittenAgain(WriteAgainWithTheSave);
        return true;
    }();
    const std::vector<std::string> heldErrors = earlyErrors ? earlyErrors->Take() : std::vector<std::string>();
    Dispose();
    if (Preferences::Folder().empty())
        return;
    logFiles.emplace(Preferences::Folder());
    subscription.emplace(OnEngineLog);
    // Here, where an error may be logged, and so lands in the files; the writer's thread sets aside what comes later.
    for (const fs::path* file : {&logFiles->PathFirst, &logFiles->PathSecond, &logFiles->InfoPath})
        SideFiles::SetAsideWhatIsNoFile(*file);
    startHeader = HeaderOf(InfoFileBuilder::GetInfo(*device));
    StartFiles(*logFiles, startHeader);
    for (const std::string& error : heldErrors)
        Log({error, "", LogType::Error});
}

void EngineLogger::Dispose() {
    earlyErrors.reset();
    subscription.reset();
    logFiles.reset();
    Writer().Drain();
}

void EngineLogger::Flush() {
    Writer().Drain();
}

void EngineLogger::Log(const LogCallback& callback) {
    if (callback.LogType != LogType::Error && callback.LogType != LogType::Exception)
        return;
    // A folder that the game has closed may be another copy's by now, or gone.
    if (!logFiles || Preferences::Folder() / logFiles->InfoPath.filename() != logFiles->InfoPath)
        return;
    Writer().ReportFailures();
    // The lines logged are bounded already; an entry given here directly is bounded the same way, so that no entry
    // takes a file far past its limit.
    std::string entry = Format("{0:yyyy-MM-dd HH:mm:ss.fff} [{1}] {2}{3}\n", DateTime::Now(),
                               callback.LogType == LogType::Error ? "ERROR" : "EXCEPTION",
                               callback.Condition ? Diagnostics::Bounded(*callback.Condition) + "\n" : "",
                               Diagnostics::Bounded(callback.StackTrace));
    Writer().Post([files = *logFiles, entry = std::move(entry)] {
        SideFiles::Append(files.Target(), entry, ReportOnTheWritersThread);
    });
}

}
