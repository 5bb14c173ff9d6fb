/*
 * Writes a generated story into an overlay, starts the game on it, moves the player into the
 * middle of that story and opens the roadmap screen. Swipes then carry the list one way and back,
 * while the driver gathers frame times and a callback keeps the highest number of draw calls. The
 * figures are read after the loop, so they cover the scrolling and not the start.
 */
#include <benchmark/benchmark.h>

#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "driver/driver.h"
#include "engine/render/draw_list.h"
#include "frame_times.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/roadmap/roadmap_screen.h"
#include "game/launch.h"
#include "game/screens/story/story_screen.h"
#include "runtime/container.h"
#include "runtime/files.h"
#include "runtime/format.h"

// The story's roadmap, scrolled by the finger over the whole story and back, every card drawn.
namespace Pelagrin {
namespace {

using Game::Features::ProgressSystem::IStoryRoadmapProgressProvider;

constexpr int Chapters = 12;
constexpr int StagesPerChapter = 5;
// Indexed by the stage's place in its chapter, so it needs at least StagesPerChapter entries.
constexpr const char* Pictured[] = {"signal_jetty", "signal_cottage", "signal_radio_hut", "lighthouse_stairs",
                                    "lighthouse_lantern"};

/// A long story: twelve chapters of five building stages, each showing one of the shipped stages' pictures.
std::string LongRoadmap() {
    std::string chapters;
    for (int chapter = 0; chapter < Chapters; ++chapter) {
        std::string stages;
        for (int stage = 0; stage < StagesPerChapter; ++stage) {
            // The chapter's index makes the Id unique where pictures repeat: chapter 3, stage 1
            // gives "signal_cottage03" with "Number2". Doubled braces come out of Format as single
            // ones, and the comma goes before every stage but the first.
            stages += Format(R"({0}{{"Id": "{1}{2:D2}", "Type": "Building", "SceneName": "story/test/town",
                "BuildingNumber": "Number{3}", "EndOfQuest": true}})",
                             stage ? "," : "", Pictured[stage], chapter, stage + 1);
        }
        chapters += Format(R"({0}{{"Id": "Chapter {1}", "Stages": [{2}]}})", chapter ? "," : "", chapter + 1, stages);
    }
    return R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [)" + chapters + "]}}";
}

void RoadmapScroll(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    int drawCalls = 0;
    // The overlay and the draw call count are declared before the driver, so they outlive it and
    // the callback that refers to them.
    const Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "story/roadmap.config.json", LongRoadmap());
    Driver driver{{.Overlay = overlay.Path(), .BuildsEveryFrame = true, .AfterFrame = [&](const DrawList& frame) {
                       drawCalls = std::max(drawCalls, frame.DrawCalls());
                   }}};
    driver.Wait(3);
    // In the fourth chapter: cards of every state.
    const auto roadmap = Game::InnermostContainer()->Resolve<IStoryRoadmapProgressProvider>();
    // Chapters count from 0 in the Ids, so "signal_cottage03" is the second stage of the fourth
    // chapter, reached after 3 * 5 + 1 = 16 visits from the story's beginning. The bound of 60
    // steps keeps a changed Id from looping forever.
    for (int step = 0; step < Chapters * StagesPerChapter && roadmap->GetActiveStage()->Id != "signal_cottage03";
         ++step)
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    Game::InnermostContainer()->Resolve<Core::ViewSystem::IViewService>()->Show<Game::Screens::IStoryRoadmapScreenView>(
        Make<Game::Screens::StoryRoadmapScreenViewInput>());
    driver.Wait(2);
    const Json shown = driver.Run("state");
    if (shown.At("views").Dump().find("IStoryRoadmapScreenView") == std::string::npos) {
        state.SkipWithError(("The roadmap did not open: " + shown.Dump()).c_str());
        return;
    }
    const auto screen = Game::InnermostContainer()
                            ->Resolve<Core::ViewSystem::ViewModel>()
                            ->GetView<Game::Screens::IStoryRoadmapScreenView>()
                            .As<Game::Features::Story::Roadmap::StoryRoadmapScreenView>();
    const Handle<RecyclingList> list = screen->ScrollerController()->Scroller;
    float farthest = 0;
    int mostLive = 0;
    // Throws away the frames of the start and of the screen's opening, and the draw calls with
    // them.
    driver.TakeFrameMilliseconds();
    drawCalls = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass drags from 1500 to 500 and the second from 500 to 1500, each with 14
            // swipes of 1000.
            const bool down = pass % 2 == 0;
            for (int swipe = 0; swipe < 14; ++swipe) {
                driver.Drag({540, down ? 1500 : 500}, {540, down ? 500 : 1500}, 0.2);
                driver.Wait(0.6);
                farthest = std::max(farthest, list->Offset().y);
                mostLive = std::max(mostLive, list->LastLiveIndex() - list->FirstLiveIndex() + 1);
            }
        }
    }
    const std::vector<double> frames = driver.TakeFrameMilliseconds();
    state.counters["frames"] = static_cast<double>(frames.size());
    // Percentile picks from the sorted frames: of 1001, p50 is index 500, p99 index 990 and the
    // maximum index 1000.
    state.counters["cpu_ms_p50"] = Percentile(frames, 50);
    state.counters["cpu_ms_p99"] = Percentile(frames, 99);
    state.counters["cpu_ms_max"] = Percentile(frames, 100);
    state.counters["draw_calls"] = drawCalls;
    state.counters["scrolled_px"] = farthest;
    state.counters["live_lines"] = mostLive;
    state.counters["content_px"] = list->ContentHeight();
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(RoadmapScroll)->Iterations(1)->Unit(benchmark::kSecond);

}
}
