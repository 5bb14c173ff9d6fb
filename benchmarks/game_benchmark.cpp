#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "driver/puzzle_access.h"
#include "engine/render/draw_list.h"
#include "frame_times.h"
#include "level_visit.h"
#include "runtime/format.h"

#include <numeric>

// Whole-game figures. Each runs once and answers in its counters, in the processor time of single frames.
namespace Pelagrin {
namespace {

using namespace Mahjong::API;

constexpr int MainLevels = 120;

/// The driver, timing the work spread over frames as the window does, and noting the most draw calls of a frame.
struct MeasuredGame {
    int DrawCalls = 0;
    Driver Game{{.BuildsEveryFrame = true, .TimesFrameWork = true, .AfterFrame = [this](const DrawList& frame) {
                     DrawCalls = std::max(DrawCalls, frame.DrawCalls());
                 }}};
};

/// Keeps the highest value of a counter, and beside it the level where that was.
void NoteWorst(benchmark::State& state, const std::string& counter, double value, int level) {
    if (value <= state.counters[counter])
        return;
    state.counters[counter] = value;
    state.counters[counter + "_level"] = level;
}

void EveryLevel(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    MeasuredGame measured;
    Driver& driver = measured.Game;
    for (auto _ : state) {
        driver.Wait(3);
        state.counters["start_up_ms_max"] = Percentile(driver.TakeFrameMilliseconds(), 100);
        for (int level = 1; level <= MainLevels; ++level) {
            EnterLevel(driver, level);
            PlayWithBoosters(driver);
            const std::vector<double> frames = driver.TakeFrameMilliseconds();
            NoteWorst(state, "cpu_ms_p99", Percentile(frames, 99), level);
            NoteWorst(state, "cpu_ms_max", Percentile(frames, 100), level);
            NoteWorst(state, "draw_calls", std::exchange(measured.DrawCalls, 0), level);
            if (level % 10 != 5)
                continue;
            VisitMainScreen(driver);
            NoteWorst(state, "main_screen_ms_max", Percentile(driver.TakeFrameMilliseconds(), 100), level);
            NoteWorst(state, "main_screen_draw_calls", std::exchange(measured.DrawCalls, 0), level);
        }
    }
    state.counters["rss_mb"] = driver.Run("stats").At("rss_mb").AsDouble();
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(EveryLevel)->Iterations(1)->Unit(benchmark::kSecond);

/// A new player's first starts: the splash, the loader and the first lesson, each on a save of its own. The frames
/// of all starts together, and the longest of them.
void Launch(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    constexpr int Starts = 5;
    std::vector<double> frames;
    for (auto _ : state) {
        for (int start = 0; start < Starts; ++start) {
            Driver driver{{.BuildsEveryFrame = true, .TimesFrameWork = true}};
            driver.Wait(10);
            std::ranges::copy(driver.TakeFrameMilliseconds(), std::back_inserter(frames));
        }
    }
    NoteFrames(state, "launch", frames);
}
BENCHMARK(Launch)->Iterations(1)->Unit(benchmark::kSecond);

/// Layers of 7 by 8 tiles, every other one shifted by half a tile, dealt from few faces so that play goes on for long.
Ref<MahjongStage> StageOf(int triplets) {
    const auto stage = Make<MahjongStage>();
    for (int tile = 0; tile < triplets * 3; ++tile) {
        const int layer = tile / 56;
        const Vec2 cell = Vec2(tile % 7, tile % 56 / 7) + Vec2(layer % 2 == 0 ? 0 : 0.5f);
        stage->Level.chipsLocations.push_back(
            {Vec2(-4.5f, 6) + cell * Vec2(1.4f, -1.3f), layer, std::nullopt, {Format("t{0}", tile)}});
    }
    for (int triplet = 0; triplet < triplets; ++triplet)
        stage->Generator.chips.push_back({.type = Format("Type {0}", triplet % 8 + 1), .groups = 1, .range = {0, 9}});
    return stage;
}

/// The board is a level's second stage, so that the frame which builds it holds nothing of the level's start.
void Board(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    MeasuredGame measured;
    Driver& driver = measured.Game;
    const auto level = Make<MahjongLevel>();
    level->Stages = {StageOf(1), StageOf(static_cast<int>(state.range(0) + 2) / 3)};
    StartLevel(driver, "L30", ToJsonText(level));
    driver.Wait(5);
    for (const auto& tile : TilesOnField())
        driver.TapAt(TapPointOf(*tile));
    driver.TakeFrameMilliseconds();

    for (auto _ : state) {
        // Up to the frame in which the opening takes the tiles away, the last of those that build the stage.
        driver.WaitUntil([] {
            const Mahjong::ChipList tiles = TilesOnField();
            return !tiles.empty() && tiles.front()->Position() != tiles.front()->RootPosition;
        });
        state.counters["tiles"] = static_cast<double>(TilesOnField().size());
        state.counters["build_ms"] = Percentile(driver.TakeFrameMilliseconds(), 100);
        driver.Wait(5);
        std::vector<double> frames = driver.TakeFrameMilliseconds();
        state.counters["full_board_ms"] = std::reduce(frames.begin(), frames.end()) / Count(frames);
        // The frame of a press and the next, which takes the release: the dearest two of each tap.
        const auto tiles = TilesOnField();
        double tapping = 0;
        constexpr int Taps = 5;
        for (int tap = 1; tap <= Taps; ++tap) {
            driver.TapAt(TapPointOf(*tiles[tiles.size() - tap]));
            driver.Wait(0.02);
            const std::vector<double> tapFrames = driver.TakeFrameMilliseconds();
            tapping += Percentile(tapFrames, 100);
            std::ranges::copy(tapFrames, std::back_inserter(frames));
            driver.Wait(1);
            std::ranges::copy(driver.TakeFrameMilliseconds(), std::back_inserter(frames));
        }
        state.counters["tap_against_still"] = tapping / Taps / state.counters["full_board_ms"];
        PlayWithBoosters(driver);
        std::ranges::copy(driver.TakeFrameMilliseconds(), std::back_inserter(frames));
        state.counters["cpu_ms_p99"] = Percentile(frames, 99);
        state.counters["cpu_ms_max"] = Percentile(frames, 100);
    }
    state.counters["draw_calls"] = measured.DrawCalls;
}
BENCHMARK(Board)->Arg(100)->Arg(200)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond);

}
}
