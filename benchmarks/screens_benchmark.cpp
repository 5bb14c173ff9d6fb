#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/render/draw_list.h"
#include "frame_times.h"
#include "game/features/events/competition_event_hooks.h"
#include "game/features/progress_system/event_progress.h"
#include "game/launch.h"
#include "main_screen.h"
#include "puzzle/api/level_services.h"
#include "runtime/container.h"
#include "runtime/files.h"

// The main screen left alone, and a competition's leaderboard opened and scrolled. Each runs once and answers in its
// counters, in the processor time of single frames (without GL).
namespace Pelagrin {
namespace {

/// Waits for a node that takes taps, then taps it.
void Press(Driver& driver, std::string_view path) {
    driver.WaitUntil([&] { return !FindAllVisible(path).empty(); });
    driver.Wait(0.4);
    driver.Tap(path);
}

/// A player at level 20 on the main screen, its buttons come in, then 20 seconds of it with nothing touched.
void MainScreen(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    const Files::TemporaryFolder overlay;
    StraightToTheMainScreen(overlay);
    int drawCalls = 0;
    Driver driver({.Overlay = overlay.Path(), .BuildsEveryFrame = true, .AfterFrame = [&](const DrawList& frame) {
                       drawCalls = std::max(drawCalls, frame.DrawCalls());
                   }});
    driver.WaitUntil([] { return !FindAllVisible("GoMahjongButton/Play").empty(); });
    Game::InnermostContainer()->Resolve<Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(
        20, true);
    driver.Restart();
    driver.WaitUntil([] { return !FindAllVisible("GoMahjongButton/Play").empty(); });
    NoteFrames(state, "arrival", driver.TakeFrameMilliseconds());
    driver.Wait(3);
    driver.TakeFrameMilliseconds();
    drawCalls = 0;
    for (auto _ : state)
        driver.Wait(20);
    const std::vector<double> frames = driver.TakeFrameMilliseconds();
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["cpu_ms_p50"] = Percentile(frames, 50);
    NoteFrames(state, "idle", frames);
    state.counters["draw_calls"] = drawCalls;
    state.counters["views"] = static_cast<double>(Game::DescribeGame().Views.size());
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(MainScreen)->Iterations(1)->Unit(benchmark::kSecond);

/// The golden cup of the shipped calendar, two hours after it began, the player first of eleven: the leaderboard opened
/// from the cup's button on the main screen, its rows moved into place, then flicked down and up again and closed.
void Leaderboard(benchmark::State& state) {
    using namespace Game::Features;
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    const Files::TemporaryFolder overlay;
    StraightToTheMainScreen(overlay,
                            {{R"("ShowCompetitionEventAfterLevel": 32)", R"("ShowCompetitionEventAfterLevel": 0)"}});
    int drawCalls = 0;
    Driver driver({.Overlay = overlay.Path(),
                   .Now = {2026, 1, 14, 11, 0, 0, DateTimeKind::Utc},
                   .BuildsEveryFrame = true,
                   .AfterFrame = [&](const DrawList& frame) { drawCalls = std::max(drawCalls, frame.DrawCalls()); }});
    driver.WaitUntil([] { return IsShown("ICompetitionStartedPopupView"); });
    Press(driver, "Play");
    driver.WaitUntil([] { return !IsShown("ICompetitionStartedPopupView"); });
    const Ref<Container> game = Game::InnermostContainer();
    game->Resolve<Events::CompetitionEventScoreRule>()->ImplementScore(1000);
    const auto progress = game->Resolve<ProgressSystem::ICompetitionEventProgress>();
    progress->SetPrepareRewardClaimed(true);
    progress->SetForcedShowLeaderboard(true);
    driver.Restart();
    driver.WaitUntil([] { return !FindAllVisible("GoldenCupButton").empty(); });
    driver.Wait(3);
    driver.TakeFrameMilliseconds();
    drawCalls = 0;
    for (auto _ : state) {
        Press(driver, "GoldenCupButton");
        if (!driver.WaitUntil([] { return IsShown("ICompetitionLeaderboardView"); }, 10)) {
            state.SkipWithError(("The leaderboard did not open: " + driver.Run("state").Dump()).c_str());
            return;
        }
        driver.Wait(3);
        NoteFrames(state, "open", driver.TakeFrameMilliseconds());
        for (int flick = 0; flick < 8; ++flick) {
            const bool down = flick % 4 < 2;
            driver.Drag({540, down ? 1300.f : 800.f}, {540, down ? 800.f : 1300.f}, 0.2);
            driver.Wait(0.8);
        }
        NoteFrames(state, "scroll", driver.TakeFrameMilliseconds());
        Press(driver, "GoldenCupLeaderboard/Panel/Close");
        driver.WaitUntil([] { return !IsShown("ICompetitionLeaderboardView"); }, 10);
        driver.Wait(1);
        NoteFrames(state, "close", driver.TakeFrameMilliseconds());
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(Leaderboard)->Iterations(1)->Unit(benchmark::kSecond);

}
}
