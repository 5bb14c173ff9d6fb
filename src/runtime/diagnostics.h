#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Where every logged line goes: to standard error and to the listeners. Any thread may log; listeners run on it.
namespace Pelagrin::Diagnostics {

enum class Severity { Info, Warning, Error };

/// Whatever a text holds, no line of it that is logged is longer than this, and the text keeps at most
/// `MostLoggedLength` characters: one bad value must not fill the console or a log file. A longer line keeps its
/// beginning and its end, and says how much was left out between them.
inline constexpr std::size_t MostLineLength = 2000;
inline constexpr std::size_t MostLoggedLength = 10000;

/// The text as it is logged.
std::string Bounded(std::string_view text);

void Write(Severity severity, std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

/// The calls that led here, one frame a line, as "program(function+offset)".
std::string StackTrace();

/// Errors since the program started.
int ErrorCount();

/// Lines below this severity stay off standard error; listeners still hear them.
void SetConsoleLevel(Severity lowest);

/// Hears every line for as long as it lives, except lines that are logged from inside a listener.
class Listener {
public:
    explicit Listener(std::function<void(Severity, std::string_view)> onLine);
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener();

private:
    friend void Write(Severity, std::string_view);

    std::function<void(Severity, std::string_view)> _onLine;
};

/// Collects the errors that are logged while it lives.
class ErrorRecorder {
public:
    ErrorRecorder();

    const std::vector<std::string>& Errors() const { return _errors; }
    /// Answers the errors so far and forgets them.
    std::vector<std::string> Take();

private:
    std::vector<std::string> _errors;
    Listener _listener;
};

}
