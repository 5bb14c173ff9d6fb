#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Pelagrin {

/// The value that so many hundredths of them do not exceed.
inline double Percentile(std::vector<double> values, size_t rank) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[(values.size() - 1) * rank / 100];
}

/// The counters `NAME_cpu_ms_p99` and `NAME_cpu_ms_max` of those frames.
inline void NoteFrames(benchmark::State& state, const std::string& name, const std::vector<double>& frames) {
    state.counters[name + "_cpu_ms_p99"] = Percentile(frames, 99);
    state.counters[name + "_cpu_ms_max"] = Percentile(frames, 100);
}

}
