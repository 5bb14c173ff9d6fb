/*
 * Keeps one logger for each category name in a registry shared by the process, takes its lowest
 * level from a JSON configuration and writes its lines to `Diagnostics`. `CreateLogger` finds or
 * adds a logger and applies the configured level, and `UpdateMinLogLevels` applies the levels
 * again to the loggers made so far. `Logger::Log` does not compare a message with `MinLogLevel`,
 * so callers have to do that first, as `LogCategory` does.
 */
#include "core/logging/logger.h"

#include <map>
#include <mutex>

#include "core/logging/log.h"
#include "core/logging/logging_config.h"
#include "engine/assets/assets.h"
#include "runtime/diagnostics.h"
#include "runtime/strings.h"

namespace Pelagrin::Core::Logging {

namespace {

struct Registry {
    std::recursive_mutex Mutex;
    // Callers keep references to these loggers, so the container must not move its elements when
    // it grows; a map does not.
    std::map<std::string, Logger> Loggers;
};

Registry& TheRegistry() {
    // Never destroyed: the destructors of other statics may still log.
    static auto* registry = new Registry;
    return *registry;
}

/// Read as a plain record, not as a shared asset: loggers outlive every start of the game in this process.
LoggingConfig LoadConfig() {
    const std::string file = "logging/logging_config.json";
    try {
        if (Assets::Exists(file))
            return AssetReader(file).Read<LoggingConfig>(Assets::ReadJson(file));
    } catch (const std::exception& failure) {
        // Goes straight to `Diagnostics`, because a logger may be waiting for this very
        // configuration. A missing file or a failed read leaves the default one.
        Diagnostics::Error(failure.what());
    }
    return {};
}

Diagnostics::Severity SeverityOf(LogLevel logLevel) {
    if (logLevel < LogLevel::Verbose || logLevel > LogLevel::Fatal)
        throw std::out_of_range(Format("logLevel is out of range: {0}", logLevel));
    if (logLevel >= LogLevel::Error)
        return Diagnostics::Severity::Error;
    return logLevel == LogLevel::Warn ? Diagnostics::Severity::Warning : Diagnostics::Severity::Info;
}

}

LoggingConfig& LoggingConfig::Instance() {
    // Loaded at the first use and then kept, so later changes to the file are not read.
    static LoggingConfig config = LoadConfig();
    return config;
}

void Logger::Log(LogLevel logLevel, std::string_view message) {
    if (logLevel == LogLevel::None)
        return;
    const std::string time = _withTimestamp ? Format("[{0:HH:mm:ss.fff}] ", DateTime::Now()) : "";
    Diagnostics::Write(SeverityOf(logLevel), Format("{0}[{1}] [{2}] {3}\n", time, logLevel, _categoryName, message));
}

ILogger& LoggerFactory::CreateLogger(const std::string& categoryName) {
    const std::scoped_lock lock(TheRegistry().Mutex);
    // Builds a logger only for a new name; a known name gives back the same object.
    Logger& logger = TheRegistry().Loggers.try_emplace(categoryName, categoryName).first->second;
    SetMinLogLevel(logger);
    return logger;
}

void LoggerFactory::SetMinLogLevel(ILogger& logger) {
    const std::vector<LoggingData>& entries = LoggingConfig::Instance().Data;
    const auto entry = std::ranges::find(entries, logger.CategoryName(), &LoggingData::CategoryName);
    // A category without an entry keeps the level it has.
    if (entry != entries.end())
        logger.MinLogLevel = entry->LogLevel;
}

void LoggerFactory::UpdateMinLogLevels() {
    const std::scoped_lock lock(TheRegistry().Mutex);
    for (auto& [name, logger] : TheRegistry().Loggers)
        SetMinLogLevel(logger);
}

inline namespace LoggerExtensions {

void LogFormatted(ILogger& logger, LogLevel level, std::string_view message,
                  std::initializer_list<FormatArgument> args) {
    logger.Log(level, args.size() == 0 ? std::string(message) : FormatList(message, args.begin(), args.size()));
}

void LogFailure(ILogger& logger, LogLevel level, std::string_view message, const std::exception& failure) {
    // For a failure with the text "disk full", "Save failed: {0}" gives "Save failed: disk full",
    // while "Save failed" also gets the failure's type before the text.
    if (ContainsText(message, "{0}"))
        logger.Log(level, Format(message, failure));
    else
        logger.Log(level, Format("{0} {1}: {2}", message, TypeNameOf(failure), failure));
}

void LogFailure(ILogger& logger, LogLevel level, std::string_view message, const std::exception_ptr& failure) {
    // The pointer does not show what it holds, so the failure is thrown again to reach its text. A
    // null pointer, or something not derived from `std::exception`, ends at the last line, which
    // logs the message alone.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& caught) {
        return LogFailure(logger, level, message, caught);
    } catch (...) {
    }
    logger.Log(level, message);
}

}

}
