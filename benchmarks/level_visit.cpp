#include "level_visit.h"

#include "driver/driver.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "game/fsm/state_machine.h"
#include "game/launch.h"
#include "puzzle/api/level_services.h"
#include "puzzle/boosters/booster.h"
#include "runtime/loop.h"

namespace Pelagrin {

namespace {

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
    playing.Cancel();
    driver.Wait(3);
}

void VisitMainScreen(Driver& driver) {
    Game::FSM::GoGame(Game::InnermostContainer()->Resolve<Game::FSM::IStateMachine>(),
                      {.PreviewState = Game::FSM::StateName::MahjongState});
    driver.Wait(8);
}

}
