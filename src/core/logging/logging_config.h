#pragma once

#include "core/logging/logger.h"
#include "runtime/fields.h"

namespace Pelagrin::Core::Logging {

ENUM(LoggingCredentials, Development = 0, Production = 1);

struct LoggingData {
    std::string CategoryName;
    Logging::LogLevel LogLevel{};
    bool IsLockDuringBuild = false;

    FIELDS(CategoryName, LogLevel, IsLockDuringBuild);
};

/// The minimum level of each category. Of two entries for one category, the first holds.
struct LoggingConfig {
    std::vector<LoggingData> Data;
    LoggingCredentials Credentials{};

    /// Loaded at first use. Without the asset, every category logs everything.
    static LoggingConfig& Instance();

    FIELDS(Data, Credentials);
};

}
