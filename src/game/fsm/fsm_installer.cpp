/*
 * Registers the state machine, its states and the services they start with, some in the global
 * groups and the rest in the local ones. InitializationState resolves StateDefineService from the
 * local container to choose the next state.
 */
#include "game/fsm/cloud_saves_initializer_service.h"
#include "game/fsm/game_state.h"
#include "game/fsm/initialization_state.h"
#include "game/fsm/loader_state.h"
#include "game/fsm/mahjong_state.h"
#include "game/fsm/state_define_service.h"
#include "game/fsm/state_machine.h"
#include "game/fsm/story_state.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::FSM {

namespace {

/// The states of a local container, which replace those of the one before it.
struct LocalStatesInstaller {
    static void Install(Container& container) {
        InstallService<LoaderState>(container);
        InstallService<GameState>(container);
        InstallService<MahjongState>(container);
        InstallService<StoryState>(container);
    }
};

}

REGISTER_SERVICE(GlobalServices, StateMachine);
// Registered globally because it ends one local container and starts the game in the next, so it
// must outlast both.
REGISTER_SERVICE(GlobalServices, InitializationState);
REGISTER_SERVICE(GlobalServices, CloudSavesInitializerService);
REGISTER_INSTALLER(LocalStates, LocalStatesInstaller);
REGISTER_SERVICE(LocalServices, StateDefineService);

}
