#include "game/features/container_system/context_service.h"

#include "core/extensions/container_extensions.h"
#include "game/fsm/state_machine.h"

namespace Pelagrin::Game::Features::ContainerSystem {

// A frame each for what comes before, the build and the initialization, so that none makes a long frame of the start.
Task<> ContextService::Initialize() {
    co_await NextFrame();
    _context->Build(*_globalDiContainer, _installer);
    co_await NextFrame();
    LocalContext::Current()->Initialize();
    co_await NextFrame();
}

void GoReinitializationDebugAction::Initialize(FSM::InitializationPayload payload) {
    FSM::GoInitialization(_stateMachine, payload);
}

void ContainerSystemInstaller::Install(Container& container, LocalContext::Installer localInstaller) {
    InstallService<ContextService>(container, localInstaller);
    InstallService<GoReinitializationDebugAction>(container);
}

}
