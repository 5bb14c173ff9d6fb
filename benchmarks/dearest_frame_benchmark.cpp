#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "driver/local_server.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "engine/scene/scenes.h"
#include "frame_times.h"
#include "game/fsm/state_machine.h"
#include "game/launch.h"
#include "main_screen.h"
#include "puzzle/api/level_services.h"
#include "runtime/container.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/loop.h"

#include <valgrind/callgrind.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

// The dearest single frame of two moments that a player waits through: every level of the main sequence entered after
// the one before, and a restart up to the main screen's Play. Alone they answer in processor time; under callgrind
// (`benchmarks/dearest_frame.py`) every frame of those moments is a dump of its own, named after the moment and the
// frame, so that its instructions can be counted whatever the machine's load.
namespace Pelagrin {
namespace {

constexpr int MainLevels = 120;
/// From the curtain to the board flown in, and its first moments of play.
constexpr double AfterTheBoardSeconds = 1.5;

/// Names the frames that follow, for the dumps under callgrind; instruments only named frames there.
class FrameLabels {
public:
    void Name(std::string moment) {
        if (_moment.empty()) {
            CALLGRIND_START_INSTRUMENTATION;
            // Otherwise the first frame after a pause in the counting is given a count from before it.
            CALLGRIND_ZERO_STATS;
        }
        _moment = std::move(moment);
        _frame = 0;
    }
    void Stop() {
        if (!_moment.empty())
            CALLGRIND_STOP_INSTRUMENTATION;
        _moment.clear();
    }
    /// Counts what `work` does as a frame of its own: the window does the loader's first picture so, before its first
    /// frame.
    void AsFrame(const std::function<void()>& work) {
        CALLGRIND_TOGGLE_COLLECT;
        work();
        CALLGRIND_TOGGLE_COLLECT;
        AfterFrame();
    }
    void AfterFrame() {
        if (!RUNNING_ON_VALGRIND || _moment.empty())
            return;
        // The request reads the text after the statement that names it has ended.
        const std::string label = Format("{0} frame {1}", _moment, ++_frame);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
    }

private:
    std::string _moment;
    int _frame = 0;
};

/// As a tap on Play would, inside a frame, from the main screen or from a level: the level of the main sequence,
/// counted from 1, with its tutorial.
Task<> GoToLevel(int number) {
    co_await NextFrame();
    const Ref<Container> game = Game::InnermostContainer();
    game->Resolve<Mahjong::API::IMahjongSequenceManager>()
        ->GetProgressObject(Mahjong::API::SequenceBranch::Main)
        ->SetLevelNumber(number - 1, true);
    Game::FSM::GoMahjong(game->Resolve<Game::FSM::IStateMachine>(), {Make<Mahjong::API::SessionPayload>()});
}

/// The levels to enter, first and last: all of the main sequence, or those that `LEVELS` names ("20" or "105-112").
std::pair<int, int> LevelsToEnter() {
    const char* levels = std::getenv("LEVELS");
    if (!levels)
        return {1, MainLevels};
    const char* dash = std::strchr(levels, '-');
    const int last = std::clamp(std::atoi(dash ? dash + 1 : levels), 1, MainLevels);
    return {dash ? std::clamp(std::atoi(levels), 1, last) : 1, last};
}

/// Keeps the highest value of a counter, and beside it the level where that was.
void NoteWorst(benchmark::State& state, const std::string& counter, double value, int level) {
    if (value <= state.counters[counter])
        return;
    state.counters[counter] = value;
    state.counters[counter + "_level"] = level;
}

void LevelEntries(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    FrameLabels labels;
    Driver driver({.BuildsEveryFrame = true, .AfterFrame = [&](const DrawList&) { labels.AfterFrame(); }});
    for (auto _ : state) {
        driver.WaitUntil([] { return static_cast<bool>(PuzzleResult()); });
        const auto [first, last] = LevelsToEnter();
        for (int level = first; level <= last; ++level) {
            // Most players come to a level from the main screen; each tenth is entered so, the others straight from
            // the level before, whose tiles are all still to be put away.
            if (level % 10 == 5) {
                Game::FSM::GoGame(Game::InnermostContainer()->Resolve<Game::FSM::IStateMachine>(),
                                  {.PreviewState = Game::FSM::StateName::MahjongState});
                driver.WaitUntil([] { return !FindAllVisible("GoMahjongButton/Play").empty(); });
                driver.Wait(2);
            }
            const Ref<Mahjong::API::SessionResult> previous = PuzzleResult();
            driver.Wait(1);
            driver.TakeFrameMilliseconds();
            labels.Name(Format("level {0}", level));
            GoToLevel(level);
            if (!driver.WaitUntil([&] { return PuzzleResult() != previous && !TilesOnField().empty(); })) {
                state.SkipWithError(Format("Level {0} did not start.", level).c_str());
                return;
            }
            driver.Wait(AfterTheBoardSeconds);
            labels.Stop();
            NoteWorst(state, "entry_cpu_ms_max", Percentile(driver.TakeFrameMilliseconds(), 100), level);
        }
    }
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
BENCHMARK(LevelEntries)->Iterations(1)->Unit(benchmark::kSecond);

/// A player at level 20 who starts the game again as soon as the main screen's Play shows, before the first start
/// has signed in. Each start is counted from the loader's first picture, a frame of its own which reads the lists of
/// the files and the pictures, as in the window; the launch's own instructions go with the first frame after it.
/// The local server's answers come when the wall clock brings them, which moves the frames that read them from run to
/// run; with an argument, the server is held still from the restart's launch up to that frame of the restart, so that
/// its answers come then, whatever else that frame does.
void Restart(benchmark::State& state) {
    Diagnostics::SetConsoleLevel(Diagnostics::Severity::Error);
    const Files::TemporaryFolder overlay;
    StraightToTheMainScreen(overlay);
    FrameLabels labels;
    const int answersFrom = static_cast<int>(state.range(0));
    std::optional<int> restartFrame;
    const auto launchAs = [&](std::string moment) {
        return [&labels, moment] {
            labels.Name(moment);
            labels.AsFrame([] { Scenes::Load("LoaderScene"); });
        };
    };
    Driver* running = nullptr;
    const auto holdServer = [&](bool held) {
        if (answersFrom > 0)
            ::kill(running->OwnServer()->Id(), held ? SIGSTOP : SIGCONT);
    };
    Driver driver({.Overlay = overlay.Path(),
                   .StartsLocalServer = true,
                   .BuildsEveryFrame = true,
                   .BeforeLaunch = launchAs("first start"),
                   .AfterFrame = [&](const DrawList&) {
                       labels.AfterFrame();
                       if (restartFrame && ++*restartFrame == answersFrom)
                           holdServer(false);
                   }});
    running = &driver;
    const auto playShows = [] { return !FindAllVisible("GoMahjongButton/Play").empty(); };
    driver.WaitUntil(playShows);
    labels.Stop();
    Game::InnermostContainer()->Resolve<Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(
        20, true);
    const std::string restart =
        answersFrom > 0 ? Format("restart, the answers from frame {0}", answersFrom) : "restart";
    for (auto _ : state) {
        driver.TakeFrameMilliseconds();
        driver.Restart([&, launch = launchAs(restart)] {
            holdServer(true);
            // The loader's first picture is the restart's first frame.
            restartFrame = 1;
            launch();
        });
        const bool shown = driver.WaitUntil(playShows);
        holdServer(false);
        if (!shown) {
            state.SkipWithError("Play did not show after the restart.");
            return;
        }
        labels.Stop();
    }
    NoteFrames(state, "restart", driver.TakeFrameMilliseconds());
    state.counters["errors"] = static_cast<double>(driver.TakeErrors().size());
}
// The frames where the checks of the content and the start's building are at their dearest.
BENCHMARK(Restart)->Arg(0)->Arg(30)->Arg(50)->Arg(70)->Arg(90)->Iterations(1)->Unit(benchmark::kSecond);

}
}
