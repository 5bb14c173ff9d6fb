#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/render/draw_list.h"
#include "frame_times.h"
#include "game/launch.h"
#include "main_screen.h"
#include "puzzle/api/level_services.h"
#include "runtime/container.h"
#include "runtime/files.h"

// The shop screen, browsed.
namespace Pelagrin {
namespace {

/// Flicks through the whole shop, "Show more" pressed, down and up again, each flick left to glide out; the frames
/// of the scrolling alone count.
void ShopScrolling(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    const Files::TemporaryFolder overlay;
    StraightToTheMainScreen(overlay);
    int drawCalls = 0;
    Driver driver({.Overlay = overlay.Path(), .BuildsEveryFrame = true, .AfterFrame = [&](const DrawList& frame) {
                       drawCalls = std::max(drawCalls, frame.DrawCalls());
                   }});
    driver.WaitUntil([] { return !FindAllVisible("GoMahjongButton/Play").empty(); });
    driver.Wait(3);
    // Level 20, where the shop shows packs as well as coins.
    Game::InnermostContainer()->Resolve<Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(
        20, true);
    driver.Wait(0.5);
    driver.Tap("Bar/Coins");
    driver.Wait(1);
    driver.Drag({540, 1500}, {540, 500});
    driver.Wait(1);
    driver.Tap("ShowMore/Button");
    driver.Wait(1);
    driver.TakeFrameMilliseconds();
    drawCalls = 0;

    const auto offset = [] { return FindAllVisible("ShopScreen/List/Content").at(0)->AnchoredPosition().y; };
    float lowest = offset();
    float highest = lowest;
    std::vector<double> frames;
    for (auto _ : state) {
        for (int flick = 0; flick < 16; ++flick) {
            const bool down = flick % 8 < 4;
            driver.Drag({540, down ? 1500.f : 500.f}, {540, down ? 500.f : 1500.f}, 0.2);
            driver.Wait(0.8);
            lowest = std::min(lowest, offset());
            highest = std::max(highest, offset());
        }
        frames = driver.TakeFrameMilliseconds();
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["cpu_ms_p50"] = Percentile(frames, 50);
    state.counters["cpu_ms_p99"] = Percentile(frames, 99);
    state.counters["cpu_ms_max"] = Percentile(frames, 100);
    state.counters["draw_calls"] = drawCalls;
    // How far the list went: the shop's whole height, less a screen.
    state.counters["scrolled_px"] = highest - lowest;
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(ShopScrolling)->Iterations(1)->Unit(benchmark::kSecond);

}
}
