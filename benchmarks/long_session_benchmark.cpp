#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "runtime/format.h"

// The resident memory of a long session: a tour of 400 levels, footprints after every hundredth.
namespace Pelagrin {
namespace {

constexpr int Levels = 400;
constexpr int LevelsPerFootprint = 100;
/// What the memory may grow between the hundredth level and the last, once the caches are warm.
constexpr double MostGrowthMegabytes = 5;

void LongSession(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    // As the driver's program runs by default, with the draw list built in every frame.
    Driver driver({.BuildsEveryFrame = true});
    for (auto _ : state) {
        const Json report = driver.Run(Format("tour {0} {1}", Levels, LevelsPerFootprint));
        if (!report.At("ok").AsBool()) {
            state.SkipWithError(report.At("error").AsString().c_str());
            return;
        }
        double first = 0;
        double last = 0;
        for (const Json& footprint : report.At("footprints").Items()) {
            const int level = footprint.At("level").AsInt();
            const double megabytes = footprint.At("rss_mb").AsDouble();
            state.counters[Format("rss_mb_{0}", level)] = megabytes;
            if (level == LevelsPerFootprint)
                first = megabytes;
            last = megabytes;
        }
        state.counters["rss_growth_mb"] = last - first;
        if (first == 0 || last - first > MostGrowthMegabytes)
            state.SkipWithError(Format("the resident memory grew from {0} MB after {1} levels to {2} MB after {3}",
                                       first, LevelsPerFootprint, last, Levels)
                                    .c_str());
    }
}
BENCHMARK(LongSession)->Iterations(1)->Unit(benchmark::kSecond);

}
}
