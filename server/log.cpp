/*
 * Writes a log line made of the UTC time to the second, the level and the text, in which each
 * control character has become a space.
 */
#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Pelagrin::Server {

void LogLine(std::string_view level, std::string_view text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    // Control characters from a client would forge lines of their own.
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text)
        clean += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    // The copy gives `level` the closing zero that `%s` needs and a string_view may lack.
    std::fprintf(stderr, "%s %s %s\n", stamp, std::string(level).c_str(), clean.c_str());
}

}
