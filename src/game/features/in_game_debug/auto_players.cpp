#include "game/features/in_game_debug/auto_players.h"

#include "game/features/in_game_debug/auto_player_title.h"
#include "game/features/in_game_debug/debug_services.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(TitleAutoPlayer);

void TitleAutoPlayer::WhenStarted() {
    // Switching auto play on affects only the views made afterwards.
    if (_autoPlayer->IaAutoPlayer())
        AutoSkipTitle();
}

Task<> TitleAutoPlayer::AutoSkipTitle() {
    co_await Delay(2);
    // The title may have gone in the meantime: then there is nothing left to continue.
    if (IsDestroyed())
        co_return;
    if (const Handle<IAutoPlayerTitle> title = GetComponent<IAutoPlayerTitle>())
        title->PlayerInput();
}

}
