/*
 * Turns a level's mode type into a new mode object on each call and keeps note of the latest one.
 */
#include "puzzle/game/game_mode.h"

#include "puzzle/game/money_collecting_mode.h"
#include "puzzle/game/super_timer_mode.h"
#include "runtime/format.h"

namespace Mahjong::Game {

Ref<IGameMode> GameModeFactory::MakeGame(Ref<SessionPayload> payload) {
    const Ref<IGameMode> mode = Create(payload->MahjongLevel->GameMode);
    // Reached only if Create succeeds; after an exception the earlier mode stays noted.
    _lastMade = mode;
    return mode;
}

Ref<IGameMode> GameModeFactory::Create(GameModeType type) const {
    switch (type) {
    case GameModeType::Classic:
    // Shares the plain mode with Classic.
    case GameModeType::Collecting:
        return New<ClearFieldMode>();
    case GameModeType::Timer:
        return New<SuperTimerMode>();
    case GameModeType::MoneyCollecting:
        return New<MoneyCollectingMode>();
    case GameModeType::StageTimer:
        return New<TimeLimitMode>();
    }
    // Reached by a value without a case above.
    throw std::runtime_error(Format("$Can't create game mode of type {0}", ToString(type)));
}

}
