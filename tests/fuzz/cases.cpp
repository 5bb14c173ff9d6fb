#include "fuzz/cases.h"

#include "platform/nakama/transport.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/strings.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace Pelagrin::Fuzz {

namespace {

// Both leave room for the sanitizers, which are slow and hold freed memory back.
constexpr long MostProcessorSeconds = 40;
constexpr long MostKilobytes = 1'500'000;

[[noreturn]] void Stop(std::string_view reason) {
    std::ignore = write(STDERR_FILENO, reason.data(), reason.size());
    std::abort();
}

void CheckLimits(int) {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    if (used.ru_utime.tv_sec + used.ru_stime.tv_sec >= MostProcessorSeconds)
        Stop("The game hangs.\n");
    if (used.ru_maxrss >= MostKilobytes)
        Stop("The game's memory runs away.\n");
}

void WatchLimits() {
    std::signal(SIGPROF, &CheckLimits);
    constexpr timeval Period{.tv_usec = 100'000};
    const itimerval timer{Period, Period};
    setitimer(ITIMER_PROF, &timer, nullptr);
}

[[noreturn]] void RunAndExit(const Case& run, int seed, const std::filesystem::path& folder) {
    Platform::Nakama::Transport::AfterFork(true);
    WatchLimits();
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    Random random(seed);
    try {
        run(random, folder);
    } catch (const std::exception& failure) {
        std::cerr << "Failed: " << failure.what() << '\n';
        std::_Exit(1);
    }
    std::_Exit(0);
}

std::pair<int, int> Seeds(int usualCount) {
    const char* named = std::getenv("PELAGRIN_FUZZ");
    if (!named)
        return {1, usualCount};
    const std::vector<std::string> ends = Split(named, '-');
    return {ParseInt(ends.front()).value(), ParseInt(ends.back()).value()};
}

}

void RunCases(int usualCount, const Case& run) {
    const auto [first, last] = Seeds(usualCount);
    for (int seed = first; seed <= last; ++seed) {
        const Files::TemporaryFolder folder;
        // The case runs in a forked child. Without this, the calls it makes (all refused at once) would each wait for
        // their time-out, which goes by the wall clock and so falls at another point of the case on a busy machine.
        Platform::Nakama::Transport::BeforeFork();
        EXPECT_EXIT(RunAndExit(run, seed, folder.Path()), testing::ExitedWithCode(0), "") << "PELAGRIN_FUZZ=" << seed;
        Platform::Nakama::Transport::AfterFork(false);
    }
}

}
