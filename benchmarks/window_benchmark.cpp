#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "engine/render/draw_list.h"
#include "engine/window/window.h"
#include "frame_times.h"
#include "game/launch.h"
#include "level_visit.h"
#include "runtime/collections.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <numeric>
#include <unistd.h>

namespace Pelagrin {
namespace {

double ThreadSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

/// With PELAGRIN_MEMORY_DUMPS naming a folder, each report leaves the process's mappings and the heap's own count
/// there (`<scene>.smaps`, `<scene>.malloc.xml`), for tools/memory_by_mapping.py to break the resident figure down.
void DumpMemory(const std::string& scene) {
    const char* folder = std::getenv("PELAGRIN_MEMORY_DUMPS");
    if (!folder)
        return;
    const std::string stem = std::string(folder) + "/" + scene;
    std::ofstream(stem + ".smaps") << std::ifstream("/proc/self/smaps").rdbuf();
    if (FILE* heap = std::fopen((stem + ".malloc.xml").c_str(), "w")) {
        malloc_info(0, heap);
        std::fclose(heap);
    }
    // PELAGRIN_MEMORY_STOP names a scene after whose report the process ends at once, leaving all it holds in use:
    // a heap profiler then counts what that scene holds.
    if (const char* stop = std::getenv("PELAGRIN_MEMORY_STOP"); stop && scene == stop)
        std::_Exit(0);
}

double ResidentMegabytes() {
    long totalPages = 0;
    long residentPages = 0;
    std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
    return static_cast<double>(residentPages * sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

/// Shows the driver's frames at the game's own pace, and times each from its update to the end of its drawing.
class TimedWindow {
public:
    void Show(const DrawList& frame) {
        _window.PollEvents();
        _window.Present(frame);
        _overdraw.push_back(frame.Overdraw());
        _drawn.push_back(_window.DrawnShare());
        CountChangedPixels();
        _milliseconds.push_back(std::chrono::duration<double, std::milli>(Now() - _frameStart).count());
        _window.SleepUntilNextFrame();
        _frameStart = Now();
    }

    /// About the frames since the last report. A software rasteriser works on many threads, which `cpu_ms` adds up.
    void Report(benchmark::State& state, const std::string& scene) {
        const std::vector<double> frames = std::exchange(_milliseconds, {});
        const std::clock_t processor =
            std::clock() - std::exchange(_processorAtReport, std::clock()) - std::exchange(_measuringProcessor, 0);
        state.counters[scene + "_ms_p50"] = Percentile(frames, 50);
        state.counters[scene + "_ms_p99"] = Percentile(frames, 99);
        state.counters[scene + "_ms_max"] = Percentile(frames, 100);
        state.counters[scene + "_cpu_ms"] = 1000.0 * static_cast<double>(processor) / CLOCKS_PER_SEC / Count(frames);
        // Processor time over wall time: how many cores the whole process kept busy.
        const double wall =
            std::chrono::duration<double, std::milli>(Now() - std::exchange(_reportedAt, Now())).count();
        state.counters[scene + "_cores"] = 1000.0 * static_cast<double>(processor) / CLOCKS_PER_SEC / wall;
        // Under load the frames may come slower than 60 a second, which lowers the cores as well.
        state.counters[scene + "_frames_per_s"] = 1000.0 * Count(frames) / wall;
        // The frames are shown on the game's own thread: its share alone, without the rasteriser's.
        state.counters[scene + "_game_thread_cores"] =
            1000.0 *
            (ThreadSeconds() - std::exchange(_threadAtReport, ThreadSeconds()) - std::exchange(_measuringThread, 0)) /
            wall;
        state.counters[scene + "_rss_mb"] = ResidentMegabytes();
        DumpMemory(scene);
        state.counters[scene + "_texture_mb"] = static_cast<double>(_window.TextureBytes()) / (1024 * 1024);
        state.counters[scene + "_overdraw_p50"] = Percentile(std::exchange(_overdraw, {}), 50);
        const std::vector<double> drawn = std::exchange(_drawn, {});
        state.counters[scene + "_drawn_share"] = std::reduce(drawn.begin(), drawn.end()) / Count(drawn);
        // Drawn against changed over the frames whose change was seen: the work that drew what stayed as it was.
        const auto [drawnPixels, changedPixels] = std::exchange(_pixels, {});
        state.counters[scene + "_drawn_per_changed"] = drawnPixels / std::max(changedPixels, 1.0);
        state.counters[scene + "_changed_share"] =
            changedPixels /
            std::max(1.0, static_cast<double>(std::exchange(_comparedFrames, 0)) * _window.Width() * _window.Height());
    }

    Vec2Int Size() const { return {_window.Width(), _window.Height()}; }

private:
    /// Reads back where each frame drew and counts the pixels there that differ from the last frame's, which a copy
    /// of the screen keeps: nothing else can have changed. The reading is left out of the processor time.
    void CountChangedPixels() {
        const std::vector<PixelBox>& boxes = _window.DrawnBoxes();
        const int width = _window.Width();
        const int height = _window.Height();
        const std::clock_t processorBefore = std::clock();
        const double threadBefore = ThreadSeconds();
        if (_screen.Width != width || _screen.Height != height) {
            _screen = _window.Screen({0, 0, width, height});
        } else {
            for (const PixelBox& box : boxes) {
                const Bitmap part = _window.Screen(box);
                const auto* now = reinterpret_cast<const std::uint32_t*>(part.Bytes.data());
                auto* kept = reinterpret_cast<std::uint32_t*>(_screen.Bytes.data());
                for (int row = 0; row < box.Height; ++row) {
                    for (int column = 0; column < box.Width; ++column) {
                        const std::uint32_t pixel = now[row * box.Width + column];
                        std::uint32_t& before = kept[(box.Y + row) * width + box.X + column];
                        _pixels.second += ((pixel ^ before) & 0x00FFFFFF) != 0 ? 1 : 0;
                        before = pixel;
                    }
                }
                _pixels.first += static_cast<double>(box.Width) * box.Height;
            }
            ++_comparedFrames;
        }
        _measuringProcessor += std::clock() - processorBefore;
        _measuringThread += ThreadSeconds() - threadBefore;
    }

    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

    Window _window{"Pelagrin"};
    std::vector<double> _milliseconds;
    std::vector<double> _overdraw;
    std::vector<double> _drawn;
    std::chrono::steady_clock::time_point _reportedAt = Now();
    std::chrono::steady_clock::time_point _frameStart = Now();
    std::clock_t _processorAtReport = std::clock();
    double _threadAtReport = ThreadSeconds();
    Bitmap _screen;
    /// Drawn and changed pixels, and the frames counted in them.
    std::pair<double, double> _pixels;
    int _comparedFrames = 0;
    std::clock_t _measuringProcessor = 0;
    double _measuringThread = 0;
};

/// Needs a display, and takes about a minute.
void InTheWindow(benchmark::State& state) {
    // As the game's heap has it (src/app/heap.cpp), so that pages let go of leave memory.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    std::optional<TimedWindow> window;
    try {
        window.emplace();
    } catch (const std::runtime_error& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    Driver driver({.Size = window->Size(),
                   .BuildsEveryFrame = true,
                   .TimesFrameWork = true,
                   .AfterFrame = [&](const DrawList& frame) { window->Show(frame); }});
    for (auto _ : state) {
        driver.Wait(3);
        window->Report(state, "start_up");
        EnterLevel(driver, 11);
        PlayWithBoosters(driver);
        window->Report(state, "level");
        VisitMainScreen(driver);
        window->Report(state, "main_screen");
    }
    state.counters["height"] = window->Size().y;
}
BENCHMARK(InTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

/// Nothing touched for 30 seconds, on the main screen and then in a building stage (the cottage, its people's greeting
/// done), then 20 seconds of the opening's chapter title: what a phone's battery pays while the player looks. Needs a
/// display, and takes about three minutes.
void IdleInTheWindow(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    std::optional<TimedWindow> window;
    try {
        window.emplace();
    } catch (const std::runtime_error& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    const Vec2 size(window->Size());
    Driver driver({.Size = window->Size(), .BuildsEveryFrame = true, .AfterFrame = [&](const DrawList& frame) {
                       window->Show(frame);
                   }});
    for (auto _ : state) {
        ReachStage(driver, "signal_cottage");
        driver.Wait(5);
        window->Report(state, "arrival");
        driver.Wait(30);
        window->Report(state, "main_screen");
        driver.Tap("GoStoryButton/Button");
        driver.WaitUntil([] { return Game::DescribeGame().State == "StoryState"; });
        driver.Wait(2);
        GreetTheStage(driver, size * Vec2(0.5f, 0.2f));
        driver.Wait(5);
        window->Report(state, "entry");
        driver.Wait(30);
        window->Report(state, "stage");
        // The opening cinematic's chapter title, waiting for a tap over the dimmed jetty.
        driver.Run("stage story/strange_signal/signal_arrival");
        driver.Wait(8);
        window->Report(state, "title_entry");
        driver.Wait(20);
        window->Report(state, "chapter_title");
    }
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(IdleInTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

}
}
