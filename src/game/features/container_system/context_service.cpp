#include "game/features/container_system/context_service.h"

#include "core/extensions/container_extensions.h"
#include "game/fsm/state_machine.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::ContainerSystem {

namespace {

constexpr std::chrono::milliseconds BuildingPerFrame{1};
/// Where the share is counted: about what the window makes in a frame.
constexpr int ObjectsPerFrame = 12;

}

// A frame each for what comes before, the build and the initialization, so that none makes a long frame of the start.
// The objects are made a share of each frame, as the global container's are, and initialized in a frame of their own.
Task<> ContextService::Initialize() {
    co_await NextFrame();
    const Ref<Container> container = _context->Install(*_globalDiContainer, _installer);
    FrameShare share(BuildingPerFrame, ObjectsPerFrame);
    do {
        co_await NextFrame();
        share.Renew();
    } while (!container->Build(share));
    co_await NextFrame();
    container->Initialize();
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
