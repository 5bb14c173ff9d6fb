#pragma once

#include <optional>

#include "platform/device.h"
#include "runtime/date_time.h"

namespace Pelagrin::Game::Features::Logger {

enum class LogType { Error, Assert, Warning, Log, Exception };

/// One entry of the engine's log.
struct LogCallback {
    std::optional<std::string> Condition;
    std::string StackTrace;
    Logger::LogType LogType{};
};

/// What the header of a start says.
struct ReportInfo {
    std::string Subject;
    DateTime Timestamp;
    std::string PlayerId;
    std::string AppId;
    std::string AppVersion;
    std::string Platform;
    std::string Device;
};

struct InfoFileBuilder {
    static ReportInfo GetInfo(const Platform::IDevice& device);
};

/// Keeps the errors of all runs in "Logs_1.txt" and "Logs_2.txt", which take turns, and a header for each start in
/// "Info.txt". Files that can't be written never stop the game; the writing happens on a thread of its own.
class EngineLogger {
public:
    static constexpr std::uintmax_t MAX_FILE_SIZE_BYTES = 2'097'152;

    /// Keeps the errors from now on for `Initialize` to write: the save is opened long before the files are.
    static void HoldEarlyErrors();
    /// Starts writing into the save folder, in place of any earlier start. Without a save folder there are no files.
    static void Initialize(Borrowed<Platform::IDevice> device);
    /// Waits for what is still being written (the files are written on a thread of their own).
    static void Dispose();
    /// Waits until the files hold all that was given so far.
    static void Flush();

    /// Writes an error or an exception, and drops anything else.
    static void Log(const LogCallback& callback);
};

}
