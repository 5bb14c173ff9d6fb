/*
 * Writes log lines to stderr, counts the errors and passes the lines on to registered listeners.
 * Write first shortens a long text, then takes the lock, counts, prints and delivers, in that
 * order. One mutex is held through the whole delivery, so listeners are called by one thread at a
 * time and none is removed by another thread in the middle. Listeners add and remove themselves in
 * their constructor and destructor, and ErrorRecorder is built on one of them.
 */
#include "runtime/diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include <execinfo.h>
#include <fmt/format.h>

#include "runtime/collections.h"

namespace Pelagrin::Diagnostics {

namespace {

// Recursive, because a listener that logs, or that creates or destroys a listener, locks it again
// on the same thread.
std::recursive_mutex mutex;
int errorCount = 0;
Severity consoleLevel = Severity::Info;
bool isDelivering = false;

std::vector<Listener*>& Listeners() {
    // Never destroyed: the destructors of other statics may still log.
    static auto* listeners = new std::vector<Listener*>;
    return *listeners;
}

/// Backs off to the start of a character, so that a cut never splits one.
std::size_t CharacterStart(std::string_view text, std::size_t offset) {
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx. An offset at the second
    // byte of a two-byte character moves back by one.
    while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        --offset;
    return offset;
}

void AppendLine(std::string& out, std::string_view line) {
    if (line.size() <= MostLineLength) {
        out += line;
        return;
    }
    // Three quarters of the limit go to the start of the line and an eighth to its end, which
    // leaves room for the notice. With a limit of 800, a line of 1000 plain letters would keep 600
    // and 100 and report 300 left out.
    const std::size_t headEnd = CharacterStart(line, MostLineLength * 3 / 4);
    const std::size_t tailStart = CharacterStart(line, line.size() - MostLineLength / 8);
    out += line.substr(0, headEnd);
    out += fmt::format(" … ({} bytes left out) … ", tailStart - headEnd);
    out += line.substr(tailStart);
}

void WriteToConsole(Severity severity, std::string_view text) {
    // Indexed by the value of the severity, so the order must match the enum's.
    constexpr const char* prefixes[] = {"", "warning: ", "error: "};
    const std::string line =
        prefixes[static_cast<int>(severity)] + std::string(text) + (text.ends_with('\n') ? "" : "\n");
    // The line goes out in a single call, prefix and newline included.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}

std::string Bounded(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // A text that ends in a newline yields a last, empty line, so joining the lines again
        // restores that newline.
        lines.push_back(text.substr(start, end == text.npos ? text.npos : end - start));
        if (end == text.npos)
            break;
        start = end + 1;
    }
    // The beginning says what went wrong and the end often says where; between them, whole lines may go.
    const auto fit = [](std::span<const std::string_view> part, std::size_t room) {
        std::size_t count = 0;
        for (std::size_t used = 0; count < part.size(); ++count) {
            // A line costs at most what AppendLine normally leaves of it, plus its newline.
            used += std::min(part[count].size(), MostLineLength) + 1;
            if (used > room)
                break;
        }
        return count;
    };
    // Room is left for the line that says what went.
    std::size_t head = fit(lines, MostLoggedLength * 3 / 4 - 100);
    // The lines are reversed so that fit counts from the end.
    std::size_t tail = head == lines.size() ? 0 : fit(std::vector(lines.rbegin(), lines.rend()), MostLoggedLength / 4);
    // Keeps the tail from overlapping the head: of 10 lines with a head of 7 and room for 5 more,
    // the tail is 3 and nothing is left out.
    tail = std::min(tail, lines.size() - head);
    std::string out;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index == head && head + tail < lines.size()) {
            out += fmt::format("… ({} lines left out) …\n", lines.size() - head - tail);
            // One short of the tail, as the loop still adds one. Of 100 lines with a head of 60
            // and a tail of 20, the index becomes 79 and the next line written is 80.
            index = lines.size() - tail - 1;
            continue;
        }
        AppendLine(out, lines[index]);
        if (index + 1 < lines.size())
            out += '\n';
    }
    return out;
}

void Write(Severity severity, std::string_view original) {
    // Most lines are short, and cost no copy.
    const std::string bounded = original.size() > MostLineLength ? Bounded(original) : std::string();
    const std::string_view text = original.size() > MostLineLength ? std::string_view(bounded) : original;
    const std::scoped_lock lock(mutex);
    // Counted before the console level is looked at, so errors hidden from the console count too.
    if (severity == Severity::Error)
        ++errorCount;
    if (severity >= consoleLevel)
        WriteToConsole(severity, text);
    // Since the lock is held, only a listener that logs from its own callback finds this set. Its
    // line is counted and printed but not delivered, which would otherwise recurse without end.
    if (std::exchange(isDelivering, true))
        return;

    // A copy, because a callback may change the list. One that is added now hears from the next
    // line on.
    for (Listener* listener : std::vector(Listeners())) {
        try {
            // A listener destroyed by an earlier callback is still in the copy and must not be
            // called.
            if (Contains(Listeners(), listener))
                listener->_onLine(severity, text);
        } catch (const std::exception& failure) {
            // Printed directly rather than through Write, so it reaches no listener; the remaining
            // listeners still get the line.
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

std::string StackTrace() {
    std::array<void*, 24> frames{};
    const int count = backtrace(frames.data(), frames.size());
    // The names come in one allocated block, so a single free releases them all. If that fails the
    // pointer is null and the trace is empty.
    const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames.data(), count), &std::free);
    std::string trace;
    for (const char* name : std::span(names.get(), names ? static_cast<std::size_t>(count) : 0))
        trace.append(trace.empty() ? "" : "\n").append(name);
    return trace;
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
    // Waits for a delivery on another thread to end, so that thread cannot call a listener that is
    // already gone.
    const std::scoped_lock lock(mutex);
    RemoveFirst(Listeners(), this);
}

ErrorRecorder::ErrorRecorder()
    : _listener([this](Severity severity, std::string_view text) {
          // The text is copied, as the view is valid only during the call.
          if (severity == Severity::Error)
              _errors.emplace_back(text);
      }) {}

std::vector<std::string> ErrorRecorder::Take() {
    // Leaves the record empty, so each error is handed out once.
    return std::exchange(_errors, {});
}

}
