#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_textures.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/window/window.h"
#include "frame_times.h"
#include "game/launch.h"
#include "level_visit.h"
#include "main_screen.h"
#include "runtime/collections.h"
#include "runtime/format.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <map>
#include <numeric>
#include <ranges>
#include <unistd.h>
#include <unordered_set>

namespace Pelagrin {
namespace {

/// What the textures may take at the window's first report, 3 s into a new player's start, and at a level's end.
constexpr double MostTextureMegabytes = 40;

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
    /// With PELAGRIN_DAMAGE naming a file, each report adds to it the drawn pieces that made the most pixels drawn
    /// anew without changing them, by node.
    TimedWindow() {
        // The window turns an interrupt or a termination into a quit event, on which the game ends; the benchmark
        // drops the events it polls, so both keep their usual meaning and end it at once.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (const char* path = std::getenv("PELAGRIN_DAMAGE")) {
            _damageLog.emplace(path, std::ios::app);
            _window.TellDamage(true);
        }
    }

    void Show(const DrawList& frame) {
        _window.PollEvents();
        _window.Present(frame);
        _overdraw.push_back(frame.Overdraw());
        _drawn.push_back(_window.DrawnShare());
        CountChangedPixels();
        if (_damageLog)
            CountDamage(frame);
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
        // Each page taken in is read and uploaded, in the frame that first draws it.
        const TakenIn takenIn = _window.TakenIn();
        state.counters[scene + "_pages_taken_in"] = takenIn.Pages - _takenInAtReport.Pages;
        state.counters[scene + "_uploading_frames"] = takenIn.Frames - _takenInAtReport.Frames;
        _takenInAtReport = takenIn;
        state.counters[scene + "_overdraw_p50"] = Percentile(std::exchange(_overdraw, {}), 50);
        const std::vector<double> drawn = std::exchange(_drawn, {});
        state.counters[scene + "_drawn_share"] = std::reduce(drawn.begin(), drawn.end()) / Count(drawn);
        // Drawn against changed over the frames whose change was seen: the work that drew what stayed as it was.
        const auto [drawnPixels, changedPixels] = std::exchange(_pixels, {});
        state.counters[scene + "_drawn_per_changed"] = drawnPixels / std::max(changedPixels, 1.0);
        state.counters[scene + "_changed_share"] =
            changedPixels /
            std::max(1.0, static_cast<double>(std::exchange(_comparedFrames, 0)) * _window.Width() * _window.Height());
        if (_damageLog)
            ReportDamage(scene, drawnPixels, changedPixels);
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
            _changed.assign(static_cast<size_t>(width) * height, 0);
        } else {
            for (const PixelBox& box : boxes) {
                const Bitmap part = _window.Screen(box);
                const auto* now = reinterpret_cast<const std::uint32_t*>(part.Bytes.data());
                auto* kept = reinterpret_cast<std::uint32_t*>(_screen.Bytes.data());
                for (int row = 0; row < box.Height; ++row) {
                    for (int column = 0; column < box.Width; ++column) {
                        const std::uint32_t pixel = now[row * box.Width + column];
                        std::uint32_t& before = kept[(box.Y + row) * width + box.X + column];
                        const bool changed = ((pixel ^ before) & 0x00FFFFFF) != 0;
                        _pixels.second += changed ? 1 : 0;
                        if (_damageLog)
                            _changed[static_cast<size_t>(box.Y + row) * width + box.X + column] = changed ? 1 : 0;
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

    /// Per node: the frames it changed in, the pixels around its changed triangles and of them those that changed.
    struct NodeDamage {
        int Frames = 0;
        double Pixels = 0;
        double Changed = 0;
        int Triangles = 0;
    };

    void CountDamage(const DrawList& frame) {
        std::unordered_set<const void*> drawn;
        for (const DrawPiece& piece : frame.Data().Pieces)
            drawn.insert(piece.Owner);
        const int width = _window.Width();
        const int height = _window.Height();
        for (const ShownFrame::Damage& damage : _window.LastDamage()) {
            std::string name = "(outside every piece)";
            // A particle's key is odd: no renderer is there.
            if ((reinterpret_cast<std::uintptr_t>(damage.Owner) & 1) != 0)
                name = "(particles)";
            else if (damage.Owner)
                name = drawn.contains(damage.Owner) ? static_cast<const Renderer*>(damage.Owner)->GetNode().Path()
                                                    : "(gone)";
            NodeDamage& tally = _damage[name];
            ++tally.Frames;
            tally.Triangles += damage.Triangles;
            for (const Rect& pixels : damage.Pixels) {
                const int left = std::clamp(static_cast<int>(std::floor(pixels.X)), 0, width);
                const int bottom = std::clamp(static_cast<int>(std::floor(pixels.Y)), 0, height);
                const int right = std::clamp(static_cast<int>(std::ceil(pixels.X + pixels.Width)), 0, width);
                const int top = std::clamp(static_cast<int>(std::ceil(pixels.Y + pixels.Height)), 0, height);
                tally.Pixels += static_cast<double>(std::max(right - left, 0)) * std::max(top - bottom, 0);
                for (int row = bottom; row < top; ++row) {
                    for (int column = left; column < right; ++column)
                        tally.Changed += _changed[static_cast<size_t>(row) * width + column];
                }
            }
        }
        for (const PixelBox& box : _window.DrawnBoxes()) {
            for (int row = 0; row < box.Height; ++row)
                std::fill_n(_changed.begin() + static_cast<std::ptrdiff_t>((box.Y + row) * width + box.X), box.Width,
                            0);
        }
    }

    void ReportDamage(const std::string& scene, double drawnPixels, double changedPixels) {
        std::vector<std::pair<std::string, NodeDamage>> nodes(_damage.begin(), _damage.end());
        _damage.clear();
        std::ranges::sort(nodes, std::greater(),
                          [](const auto& node) { return node.second.Pixels - node.second.Changed; });
        *_damageLog << scene << ": drawn " << drawnPixels << ", changed " << changedPixels << "\n";
        Bitmap shot = _window.Screen({0, 0, _window.Width(), _window.Height()});
        const size_t row = static_cast<size_t>(shot.Width) * 4;
        for (int y = 0; y < shot.Height / 2; ++y)
            std::swap_ranges(shot.Bytes.begin() + static_cast<std::ptrdiff_t>(y * row),
                             shot.Bytes.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             shot.Bytes.begin() + static_cast<std::ptrdiff_t>((shot.Height - 1 - y) * row));
        shot.WritePng(std::string(std::getenv("PELAGRIN_DAMAGE")) + "." + scene + ".png");
        for (const auto& [name, tally] : nodes | std::views::take(25))
            *_damageLog << "  " << name << ": frames " << tally.Frames << ", triangles " << tally.Triangles
                        << ", pixels " << tally.Pixels << ", changed " << tally.Changed << "\n";
        _damageLog->flush();
    }

    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

    Window _window{"Pelagrin"};
    std::vector<double> _milliseconds;
    std::vector<double> _overdraw;
    std::vector<double> _drawn;
    std::chrono::steady_clock::time_point _reportedAt = Now();
    std::chrono::steady_clock::time_point _frameStart = Now();
    std::clock_t _processorAtReport = std::clock();
    TakenIn _takenInAtReport;
    double _threadAtReport = ThreadSeconds();
    Bitmap _screen;
    /// Drawn and changed pixels, and the frames counted in them.
    std::pair<double, double> _pixels;
    int _comparedFrames = 0;
    std::clock_t _measuringProcessor = 0;
    double _measuringThread = 0;
    std::optional<std::ofstream> _damageLog;
    /// The pixels that the last frame changed, one a byte.
    std::vector<std::uint8_t> _changed;
    std::map<std::string, NodeDamage> _damage;
};

/// A new player's start, 3 s of it, then level 11 played with boosters and the main screen after it. Where the frames'
/// shares of work are counted rather than timed, as a busy machine or a slow device gives them, the start's loader and
/// its first screens take more frames, deterministically: what they drew must go all the same.
void PlayInTheWindow(benchmark::State& state, bool timesFrameWork) {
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
                   .TimesFrameWork = timesFrameWork,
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
    for (const auto& [counter, moment] : {std::pair("start_up_texture_mb", "3 s into the start"),
                                          std::pair("level_texture_mb", "at the level's end")}) {
        if (const double textures = state.counters[counter]; textures > MostTextureMegabytes) {
            state.SkipWithError(
                Format("the textures took {0:0.0} MB {1}, over {2} MB", textures, moment, MostTextureMegabytes)
                    .c_str());
            return;
        }
    }
}

/// Needs a display, and takes about a minute.
void InTheWindow(benchmark::State& state) {
    PlayInTheWindow(state, true);
}
BENCHMARK(InTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

/// The same with the shares counted: a busy machine's start, which repeats.
void BusyInTheWindow(benchmark::State& state) {
    PlayInTheWindow(state, false);
}
BENCHMARK(BusyInTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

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
        // The greeting's last taps may open the energy offer over the stage; the stage is measured on its own.
        for (int tap = 0; tap < 5 && IsShown("IEnergyOfferPopupView"); ++tap) {
            driver.Tap("EnergyOfferPopup/Close");
            driver.Wait(1);
        }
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
