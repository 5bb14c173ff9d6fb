/*
 * Steers a running game by calling its own services, then lets the driver advance frames until the
 * expected state shows. A level is entered before it is played, since playing works on whichever
 * puzzle session is open. For the story, one call brings the player to a stage, and tapping
 * through the greetings then goes on until a payable mark is found.
 */
#include "level_visit.h"

#include "main_screen.h"

#include "driver/driver.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/fsm/state_machine.h"
#include "game/launch.h"
#include "puzzle/api/level_services.h"
#include "puzzle/boosters/booster.h"
#include "runtime/loop.h"

namespace Pelagrin {

namespace {

// Runs beside PlayLevel. A booster that cannot be activated yet is tried again in the next frame,
// so one that is never accepted holds back those after it until the token is cancelled.
Task<> UseEachBooster(Ref<Mahjong::IBoosterManager> boosters, CancellationToken token) {
    for (const Mahjong::BoosterType type : Boosters) {
        co_await Delay(2.5f, token);
        while (!boosters->TryActivate(type))
            co_await NextFrame(token);
    }
}

}

void EnterLevel(Driver& driver, int number) {
    driver.WaitUntil([] { return static_cast<bool>(PuzzleResult()); }, 5);
    // Tells the new session from the old one: without it, a board still standing would satisfy the
    // wait below at once.
    const Ref<Mahjong::SessionResult> previous = PuzzleResult();
    const Ref<Container> game = Game::InnermostContainer();
    game->Resolve<Mahjong::IMahjongSequenceManager>()
        ->GetProgressObject(Mahjong::SequenceBranch::Main)
        ->SetLevelNumber(number - 1, true);
    Game::FSM::GoMahjong(game->Resolve<Game::FSM::IStateMachine>(), {Make<Mahjong::SessionPayload>()});
    if (!driver.WaitUntil([&] { return PuzzleResult() != previous && !TilesOnField().empty(); }))
        throw std::runtime_error("Level " + std::to_string(number) + " did not start.");
}

void PlayWithBoosters(Driver& driver) {
    CancellationSource playing;
    UseEachBooster(PuzzleSession()->Resolve<Mahjong::IBoosterManager>(), playing.Token());
    PlayLevel(driver);
    // Cancelled before the wait, so that no booster is tried while the end of the level plays out.
    playing.Cancel();
    driver.Wait(3);
}

void VisitMainScreen(Driver& driver) {
    Game::FSM::GoGame(Game::InnermostContainer()->Resolve<Game::FSM::IStateMachine>(),
                      {.PreviewState = Game::FSM::StateName::MahjongState});
    driver.Wait(8);
}

void ReachStage(Driver& driver, const std::string& stageId) {
    driver.WaitUntil([] { return Game::DescribeGame().State == "MahjongState"; });
    driver.Run("pref MahjongLevel \"10\"");
    driver.Restart();
    driver.WaitUntil([] { return Game::DescribeGame().State == "GameState"; });
    const Ref<Container> game = Game::InnermostContainer();
    const auto roadmap = game->Resolve<Game::Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    // Ends only once that stage is the active one, so it must be the current stage or a later one.
    while (roadmap->GetActiveStage()->Id != stageId)
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    game->Resolve<Game::Features::ProgressSystem::IEnergyProgress>()->AddEnergies(5000);
    driver.Wait(3);
    // The story's opening popup, for a player who has not been in the story yet: its first tap only answers with a
    // sound until its prompt pulses.
    for (int tap = 0; tap < 20 && IsShown("IStoryUnlockPopupView"); ++tap) {
        driver.Tap("StoryUnlockPopup/Tap");
        driver.Wait(0.5);
    }
}

std::optional<Vec2> AffordableMark() {
    for (const VisibleNode& control : TappableControls()) {
        // The tap lands on the button, but the price is known to the mark, which is its parent.
        if (!IsNamedBy(*control.Target, "QuestMark/Button") || !control.Target->Parent())
            continue;
        const auto mark = control.Target->Parent()->GetComponent<Game::Features::Story::QuestMarkElement>();
        if (mark && mark->Info().Affordable)
            return control.Bounds.Center();
    }
    return std::nullopt;
}

// Gives up silently after 60 taps, at least 42 seconds; a caller learns the outcome from
// AffordableMark.
void GreetTheStage(Driver& driver, Vec2 tapPoint) {
    for (int tap = 0; tap < 60 && !AffordableMark(); ++tap) {
        driver.Wait(0.7);
        driver.TapAt(tapPoint);
    }
}

}
