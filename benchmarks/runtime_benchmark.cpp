/*
 * Times two parts of the runtime without a game: one frame of the loop while many tasks wait in
 * it, and the saved preferences being read and flushed. The tasks wait in three ways, which differ
 * in what a frame has to do for each of them.
 */
#include <benchmark/benchmark.h>

#include "runtime/files.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"

namespace Pelagrin {
namespace {

constexpr int TaskCount = 10'000;

Task<> Sleep() {
    // About 31 years, so that no sleeper wakes during a run.
    co_await Delay(1e9f);
}

Task<> Poll() {
    co_await WaitUntil([] { return false; });
}

Task<> ResumeEveryFrame() {
    while (true)
        co_await NextFrame();
}

/// The budget is 1 ms.
void FrameWithTenThousandTasks(benchmark::State& state, Task<> (*start)()) {
    for (int count = 0; count < TaskCount; ++count)
        start();
    for (auto _ : state)
        Loop::RunFrame();
    // Drops the tasks, which would otherwise still be waiting in the next benchmark's frames.
    Loop::Reset();
}
BENCHMARK_CAPTURE(FrameWithTenThousandTasks, Sleeping, Sleep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameWithTenThousandTasks, Polling, Poll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameWithTenThousandTasks, Resuming, ResumeEveryFrame)->Unit(benchmark::kMillisecond);

/// The read and write calls that this process has made, as Linux counts them.
int64_t FileCalls() {
    int64_t calls = 0;
    for (const std::string& line : Split(Files::TryReadText("/proc/self/io").value_or(""), '\n')) {
        // Matches both syscr and syscw, whose sum is returned; an unreadable file counts as 0.
        if (line.starts_with("sysc"))
            calls += ParseInt64(Split(line, ':').back()).value_or(0);
    }
    return calls;
}

class SavedGame : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        Preferences::Open(_folder.emplace().Path());
        for (int key = 0; key < 200; ++key)
            Preferences::SetInt(Format("key_{0}", key), key);
        // Opened again on the same folder, so that the benchmark starts from preferences just
        // opened, not just written.
        Preferences::Open(_folder->Path());
    }
    void TearDown(const benchmark::State&) override {
        // Closed while their folder still exists.
        Preferences::Close();
        _folder.reset();
    }

private:
    std::optional<Files::TemporaryFolder> _folder;
};

BENCHMARK_F(SavedGame, ReadPreference)(benchmark::State& state) {
    const int64_t start = FileCalls();
    const int64_t before = FileCalls();
    for (auto _ : state)
        benchmark::DoNotOptimize(Preferences::GetInt("key_100"));
    // Counting reads a file too, so its own cost is measured first: with 100, 103 and then 106
    // calls, 106 - 103 - 3 leaves 0 for the reads.
    const int64_t callsOfCounting = before - start;
    state.counters["file_calls"] = static_cast<double>(FileCalls() - before - callsOfCounting);
}

BENCHMARK_F(SavedGame, FlushThreeChanges)(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        // The number keeps rising, so key_1 gets 1, 4, 7 and each later flush has three changed
        // values.
        for (const char* key : {"key_1", "key_100", "key_199"})
            Preferences::SetInt(key, ++frame);
        Preferences::Flush();
    }
}

}
}
