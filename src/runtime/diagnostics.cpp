#include "runtime/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "runtime/collections.h"

namespace Pelagrin::Diagnostics {

namespace {

std::recursive_mutex mutex;
int errorCount = 0;
Severity consoleLevel = Severity::Info;
bool isDelivering = false;

std::vector<Listener*>& Listeners() {
    // Never destroyed: the destructors of other statics may still log.
    static auto* listeners = new std::vector<Listener*>;
    return *listeners;
}

void WriteToConsole(Severity severity, std::string_view text) {
    constexpr const char* prefixes[] = {"", "warning: ", "error: "};
    const std::string line =
        prefixes[static_cast<int>(severity)] + std::string(text) + (text.ends_with('\n') ? "" : "\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}

void Write(Severity severity, std::string_view text) {
    const std::scoped_lock lock(mutex);
    if (severity == Severity::Error)
        ++errorCount;
    if (severity >= consoleLevel)
        WriteToConsole(severity, text);
    if (std::exchange(isDelivering, true))
        return;

    for (Listener* listener : std::vector(Listeners())) {
        try {
            if (Contains(Listeners(), listener))
                listener->_onLine(severity, text);
        } catch (const std::exception& failure) {
            WriteToConsole(Severity::Warning, std::string("A log listener failed: ") + failure.what());
        }
    }
    isDelivering = false;
}

void Info(std::string_view text) {
    Write(Severity::Info, text);
}

void Warning(std::string_view text) {
    Write(Severity::Warning, text);
}

void Error(std::string_view text) {
    Write(Severity::Error, text);
}

int ErrorCount() {
    const std::scoped_lock lock(mutex);
    return errorCount;
}

void SetConsoleLevel(Severity lowest) {
    consoleLevel = lowest;
}

Listener::Listener(std::function<void(Severity, std::string_view)> onLine) : _onLine(std::move(onLine)) {
    const std::scoped_lock lock(mutex);
    Listeners().push_back(this);
}

Listener::~Listener() {
    const std::scoped_lock lock(mutex);
    RemoveFirst(Listeners(), this);
}

ErrorRecorder::ErrorRecorder()
    : _listener([this](Severity severity, std::string_view text) {
          if (severity == Severity::Error)
              _errors.emplace_back(text);
      }) {}

std::vector<std::string> ErrorRecorder::Take() {
    return std::exchange(_errors, {});
}

}
