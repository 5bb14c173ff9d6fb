/*
 * Gives each category of the program its own static logging calls. A call checks the category's
 * level first, and only then does `Write` hand the message and its arguments to `LogFormatted`, or
 * an error overload hand its failure to `LogFailure`. Each category fetches its logger from
 * `LoggerFactory` once and keeps the reference. The level is read from that logger on each call,
 * so a changed `MinLogLevel` counts at once.
 */
#pragma once

#include <exception>

#include "core/logging/logger.h"
#include "runtime/format.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::Logging {

inline namespace LoggerExtensions {

/// Without arguments the message stands as it is, braces included.
void LogFormatted(ILogger& logger, LogLevel level, std::string_view message,
                  std::initializer_list<FormatArgument> args);
/// The failure's text follows the message, or takes the place of its "{0}".
void LogFailure(ILogger& logger, LogLevel level, std::string_view message, const std::exception& failure);
void LogFailure(ILogger& logger, LogLevel level, std::string_view message, const std::exception_ptr& failure);

}

template <class T>
concept LoggableFailure = std::derived_from<T, std::exception> || std::same_as<T, std::exception_ptr>;

/// The operations of the category T. A call below the category's level builds no text.
template <class T>
class LogCategory {
public:
    // The caller evaluates the arguments in any case; a level that is off saves only the
    // formatting.
    template <class... Args>
    static void Verbose(std::string_view message, const Args&... args) {
        Write(Logging::LogLevel::Verbose, message, args...);
    }
    template <class... Args>
    static void Debug(std::string_view message, const Args&... args) {
        Write(Logging::LogLevel::Debug, message, args...);
    }
    template <class... Args>
    static void Info(std::string_view message, const Args&... args) {
        Write(Logging::LogLevel::Info, message, args...);
    }
    template <class... Args>
    static void Warn(std::string_view message, const Args&... args) {
        Write(Logging::LogLevel::Warn, message, args...);
    }
    template <class... Args>
    static void Error(std::string_view message, const Args&... args) {
        Write(Logging::LogLevel::Error, message, args...);
    }
    // A single failure fits both `Error` overloads, and this one wins because it has no parameter
    // pack. A failure followed by further arguments goes to the general one and is formatted like
    // any other argument.
    template <LoggableFailure Failure>
    static void Error(std::string_view message, const Failure& failure) {
        if (IsEnabled(Logging::LogLevel::Error))
            LogFailure(GetLogger(), Logging::LogLevel::Error, message, failure);
    }
    template <LoggableFailure Failure>
    static void Fatal(const Failure& failure) {
        if (IsEnabled(Logging::LogLevel::Fatal))
            LogFailure(GetLogger(), Logging::LogLevel::Fatal, "", failure);
    }

    // The minimum itself passes: with `Warn` as the minimum, `Warn` and `Error` calls are written
    // and `Verbose` ones are not.
    static bool IsEnabled(Logging::LogLevel level) { return level >= LogLevel(); }
    // Inside the class this function hides the enum of the same name, which is why the enum is
    // written as `Logging::LogLevel` here.
    static Logging::LogLevel LogLevel() { return GetLogger().MinLogLevel; }
    // The name comes from the type, so renaming a category also changes the name that its entry in
    // the configuration must carry.
    static std::string CategoryName() { return TypeName<T>(); }

private:
    template <class... Args>
    static void Write(Logging::LogLevel level, std::string_view message, const Args&... args) {
        if (IsEnabled(level))
            LogFormatted(GetLogger(), level, message, {FormatArgument(args)...});
    }

    static ILogger& GetLogger() {
        // The check stands in a function body because T is still incomplete while its base class
        // is being instantiated.
        static_assert(std::derived_from<T, LogCategory>, "Categorical log type should have recursive onto self");
        // One static for each T. The reference stays valid because the registry is never destroyed
        // and its map does not move its elements.
        static ILogger& logger = LoggerFactory::CreateLogger(CategoryName());
        return logger;
    }
};

/// The categories: `Log::Game::Info("Loaded {0} levels", count);`.
struct Log {
    // Each category passes itself to its base, which gives it a logger of its own. A new category
    // needs one more line of this form.
    struct Editor : LogCategory<Editor> {};
    struct Game : LogCategory<Game> {};
    struct AssetSystem : LogCategory<AssetSystem> {};
    struct Popups : LogCategory<Popups> {};
    struct Vibration : LogCategory<Vibration> {};
    struct Audio : LogCategory<Audio> {};
    struct Mahjong : LogCategory<Mahjong> {};
    struct Story : LogCategory<Story> {};
    struct Event : LogCategory<Event> {};
    struct Feature : LogCategory<Feature> {};
    struct Shop : LogCategory<Shop> {};
    struct Persistence : LogCategory<Persistence> {};
    struct Server : LogCategory<Server> {};
    struct Network : LogCategory<Network> {};
    struct ViewSystem : LogCategory<ViewSystem> {};
    struct Notification : LogCategory<Notification> {};
    struct PoolSystem : LogCategory<PoolSystem> {};
    struct Analytics : LogCategory<Analytics> {};
    struct Version : LogCategory<Version> {};
    struct Ads : LogCategory<Ads> {};
};

}

namespace Pelagrin {
using Core::Logging::Log;
}
