#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "engine/scene/scenes.h"
#include "frame_times.h"
#include "game/components/curtains/curtain.h"
#include "game/launch.h"
#include "level_visit.h"

#include <chrono>
#include <numeric>

// The story's figures: a building stage entered from the main screen, idle and repairing, and a cutscene under rewind.
// Each runs once and answers in its counters, in the processor time of single frames (without GL).
namespace Pelagrin {
namespace {

constexpr double FrameMs = 1000.0 / Driver::FramesPerSecond;

/// From the story button to the stage's marks with the curtain gone: the frames, their processor and wall time, the
/// game time they cover, and the time a device at 60 Hz would take (no frame shorter than one refresh).
void BuildingStage(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    Driver driver{{.Size = {540, 960}, .BuildsEveryFrame = true}};
    ReachStage(driver, "signal_cottage");
    for (auto _ : state) {
        driver.TakeFrameMilliseconds();
        const auto tapped = std::chrono::steady_clock::now();
        driver.Tap("GoStoryButton/Button");
        // When the main screen has slid away and the curtain comes, and when the stage's scene is in.
        int frame = 0, curtainFrame = 0, sceneFrame = 0;
        const bool entered = driver.WaitUntil(
            [&] {
                ++frame;
                const bool curtain = static_cast<bool>(Scenes::FindFirst<Game::Components::ICurtain>());
                if (curtain && !curtainFrame)
                    curtainFrame = frame;
                if (Game::DescribeGame().State == "StoryState" && Scenes::ActiveName() != "Home" && !sceneFrame)
                    sceneFrame = frame;
                return Game::DescribeGame().State == "StoryState" && curtainFrame && !curtain;
            },
            60);
        state.counters["curtain_from_s"] = static_cast<double>(curtainFrame) / Driver::FramesPerSecond;
        state.counters["scene_from_s"] = static_cast<double>(sceneFrame) / Driver::FramesPerSecond;
        const std::vector<double> entering = driver.TakeFrameMilliseconds();
        // On the wall clock, as fast as the frames go here: their work, the draw lists included, and nothing else.
        state.counters["enter_wall_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tapped).count();
        state.counters["enter_frames"] = static_cast<double>(entering.size());
        if (!entered)
            state.SkipWithError(("The stage did not open: " + driver.Run("state").Dump()).c_str());
        state.counters["enter_cpu_ms"] = std::reduce(entering.begin(), entering.end());
        state.counters["enter_cpu_ms_max"] = Percentile(entering, 100);
        state.counters["enter_s"] = static_cast<double>(entering.size()) / Driver::FramesPerSecond;
        state.counters["enter_at_60hz_s"] = std::transform_reduce(entering.begin(), entering.end(), 0.0, std::plus<>(),
                                                                  [](double ms) { return std::max(ms, FrameMs); }) /
                                            1000;

        // The stage's people greet the player; a tap closes each line.
        GreetTheStage(driver, {270, 200});
        NoteFrames(state, "arrival", driver.TakeFrameMilliseconds());
        driver.Run("stats");
        driver.Wait(10);
        NoteFrames(state, "idle", driver.TakeFrameMilliseconds());
        // The screen's painted pixels over its pixels: what a software rasteriser pays for in every frame.
        const Json idle = driver.Run("stats");
        state.counters["idle_overdraw"] = idle.At("overdraw").AsDouble();
        state.counters["idle_draw_calls"] = idle.At("draw_calls").AsDouble();
        std::vector<double> repairs;
        for (int repair = 0; repair < 3; ++repair) {
            if (const std::optional<Vec2> mark = AffordableMark())
                driver.TapAt(*mark);
            driver.Wait(1);
            driver.WaitUntil([] { return AffordableMark().has_value(); }, 30);
            std::ranges::copy(driver.TakeFrameMilliseconds(), std::back_inserter(repairs));
        }
        NoteFrames(state, "repair", repairs);
    }
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(BuildingStage)->Iterations(1)->Unit(benchmark::kSecond);

std::string Page(Driver& driver) {
    const Json story = driver.Run("story");
    const Json* cutscene = story.Find("cutscene");
    const Json* page = cutscene ? cutscene->Find("page") : nullptr;
    return page && page->IsString() ? page->AsString() : "";
}

/// The opening's two cutscenes: Mira and Orrick talk while the camera moves, with the rewind effect on; a tap every
/// 0.6 s closes each bubble as it would be read.
void CutsceneWithRewind(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    Driver driver{{.Size = {540, 960}, .BuildsEveryFrame = true}};
    ReachStage(driver, "signal_arrival");
    const Vec2 story{270, 300};
    for (auto _ : state) {
        driver.Tap("GoStoryButton/Button");
        for (int tap = 0; tap < 120 && Page(driver) != "arrival"; ++tap) {
            driver.TapAt(story);
            driver.Wait(0.5);
        }
        driver.Wait(1);
        for (int tap = 0; tap < 3 && FindAllVisible("Buttons/Rewind").empty(); ++tap) {
            driver.TapAt(story);
            driver.Wait(0.4);
        }
        driver.Tap("Buttons/Rewind");
        driver.Wait(0.5);
        state.counters["rewind_shown"] = FindAllVisible("RewindEffect/Lines").empty() ? 0 : 1;
        driver.TakeFrameMilliseconds();
        // Up to the quick-time event, where rewind pauses.
        for (std::string page = Page(driver); page == "arrival" || page == "signal"; page = Page(driver)) {
            driver.Wait(0.6);
            driver.TapAt(story);
        }
        const std::vector<double> frames = driver.TakeFrameMilliseconds();
        state.counters["frames"] = static_cast<double>(frames.size());
        NoteFrames(state, "cutscene", frames);
    }
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(CutsceneWithRewind)->Iterations(1)->Unit(benchmark::kSecond);

}
}
