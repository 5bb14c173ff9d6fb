#include "game/features/logger/engine_logger.h"

#include <cstdlib>

#include <execinfo.h>

#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::Logger {

namespace {

namespace fs = std::filesystem;

/// One frame a line, as "program(function+offset)".
std::string CaptureStackTrace() {
    std::array<void*, 24> frames{};
    const int count = backtrace(frames.data(), frames.size());
    const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames.data(), count), &std::free);
    return names ? Join("\n", std::span(names.get(), count)) : "";
}

void OnEngineLog(Diagnostics::Severity severity, std::string_view text) {
    if (severity != Diagnostics::Severity::Error)
        return;
    const LogType type = text.starts_with("Unhandled exception") ? LogType::Exception : LogType::Error;
    EngineLogger::Log({std::string(text), CaptureStackTrace(), type});
}

bool IsFull(const fs::path& file) {
    return fs::exists(file) && fs::file_size(file) > EngineLogger::MAX_FILE_SIZE_BYTES;
}

const fs::path& Emptied(const fs::path& file) {
    Files::WriteText(file, "");
    return file;
}

struct LogFiles {
    explicit LogFiles(const fs::path& folder)
        : PathFirst(folder / "Logs_1.txt"), PathSecond(folder / "Logs_2.txt"), InfoPath(folder / "Info.txt") {}

    /// The files' own times say whose turn it is, so the order carries over from run to run.
    const fs::path& Target() const {
        if (!IsFull(PathFirst))
            return PathFirst;
        if (!fs::exists(PathSecond) || fs::last_write_time(PathSecond) < fs::last_write_time(PathFirst))
            return Emptied(PathSecond);
        return IsFull(PathSecond) ? Emptied(PathFirst) : PathSecond;
    }

    fs::path PathFirst;
    fs::path PathSecond;
    fs::path InfoPath;
    Diagnostics::Listener Subscription{OnEngineLog};
};

std::optional<LogFiles> logFiles;
std::optional<Diagnostics::ErrorRecorder> earlyErrors;

std::string HeaderOf(const ReportInfo& info) {
    return Format("Subject: {0}\nSession start time: {1:u}\nPlayerID: {2}\nAppVersion: {3}\nPlatform: {4}\nDevice: {5}",
                  info.Subject, info.Timestamp, info.PlayerId, info.AppVersion, info.Platform, info.Device);
}

/// A warning, because an error would be sent to the very files that are failing.
void ReportFailure(const std::exception& failure) {
    Diagnostics::Warning(Format("The error log can't be written: {0}", failure));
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

void EngineLogger::Initialize(Borrowed<Platform::IDevice> device) {
    const std::vector<std::string> heldErrors = earlyErrors ? earlyErrors->Take() : std::vector<std::string>();
    Dispose();
    if (Preferences::Folder().empty())
        return;
    logFiles.emplace(Preferences::Folder());
    try {
        Files::AppendText(logFiles->PathFirst, "");
        Files::AppendText(logFiles->PathSecond, "");
        Files::AppendText(logFiles->InfoPath, HeaderOf(InfoFileBuilder::GetInfo(*device)));
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
    for (const std::string& error : heldErrors)
        Log({error, "", LogType::Error});
}

void EngineLogger::Dispose() {
    earlyErrors.reset();
    logFiles.reset();
}

void EngineLogger::Log(const LogCallback& callback) {
    if (callback.LogType != LogType::Error && callback.LogType != LogType::Exception)
        return;
    // A folder that the game has closed may be another copy's by now, or gone.
    if (!logFiles || Preferences::Folder() / logFiles->InfoPath.filename() != logFiles->InfoPath)
        return;
    const std::string entry = Format("{0:yyyy-MM-dd HH:mm:ss.fff} [{1}] {2}{3}\n", DateTime::Now(),
                                     callback.LogType == LogType::Error ? "ERROR" : "EXCEPTION",
                                     callback.Condition ? *callback.Condition + "\n" : "", callback.StackTrace);
    try {
        Files::AppendText(logFiles->Target(), entry);
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
}

}
