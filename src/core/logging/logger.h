#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::Logging {

/// `None` is only a minimum level: it silences a category.
ENUM(LogLevel, Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5, None = 6);

/// The logger of one category. Any thread may log.
class ILogger {
public:
    virtual ~ILogger() = default;

    virtual const std::string& CategoryName() const = 0;
    /// Does not check the level: the category has, before it built the message.
    virtual void Log(LogLevel logLevel, std::string_view message) = 0;

    LogLevel MinLogLevel = LogLevel::Verbose;
};

/// Writes "[Level] [Category] message" lines to the engine's log.
class Logger final : public ILogger {
public:
    explicit Logger(std::string categoryName, bool withTimestamp = false)
        : _categoryName(std::move(categoryName)), _withTimestamp(withTimestamp) {}

    const std::string& CategoryName() const override { return _categoryName; }
    void Log(LogLevel logLevel, std::string_view message) override;

private:
    std::string _categoryName;
    bool _withTimestamp;
};

/// Keeps one logger for each category name, for the whole run.
class LoggerFactory {
public:
    /// Applies the configuration, also to a logger that already exists.
    static ILogger& CreateLogger(const std::string& categoryName);
    /// A category that the configuration does not list keeps its level.
    static void SetMinLogLevel(ILogger& logger);
    static void UpdateMinLogLevels();
};

}
