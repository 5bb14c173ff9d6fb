#include "puzzle/game/game_mode.h"

#include "puzzle/game/money_collecting_mode.h"
#include "puzzle/game/super_timer_mode.h"
#include "runtime/format.h"

namespace Mahjong::Game {

Ref<IGameMode> GameModeFactory::MakeGame(Ref<SessionPayload> payload) {
    const GameModeType type = payload->MahjongLevel->GameMode;
    switch (type) {
    case GameModeType::Classic:
    case GameModeType::Collecting:
        return New<ClearFieldMode>();
    case GameModeType::Timer:
        return New<SuperTimerMode>();
    case GameModeType::MoneyCollecting:
        return New<MoneyCollectingMode>();
    case GameModeType::StageTimer:
        return New<TimeLimitMode>();
    }
    throw std::runtime_error(Format("$Can't create game mode of type {0}", ToString(type)));
}

}
