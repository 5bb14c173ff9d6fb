#include "core/extensions/container_extensions.h"
#include "engine/engine.h"
#include "game/features/container_system/context_service.h"
#include "game/features/logger/engine_logger.h"
#include "game/fsm/initialization_state.h"
#include "game/fsm/state_machine.h"
#include "game/installers/installer_registry.h"
#include "game/installers/installers.h"
#include "platform/device.h"

namespace Pelagrin::Game::Installers {

namespace {

/// Bound last, so that everything else is initialized when the first state is entered.
class GameStarter final : public IInitializable {
public:
    void Initialize() override {
        _stateMachine->Register({_initializationState});
        FSM::GoInitialization(_stateMachine, {});
        Engine::SetTargetFrameRate(60);
    }

private:
    Inject<FSM::StateMachine> _stateMachine;
    Inject<FSM::InitializationState> _initializationState;
};

/// The global container's service that builds the local container, with what goes into it.
struct ContainerSystemInstaller {
    static void Install(Container& container) {
        Features::ContainerSystem::ContainerSystemInstaller::Install(container, &LocalContainerInstaller::Install);
    }
};

}

REGISTER_INSTALLER(Subsystems, ContainerSystemInstaller);

void GlobalInstaller::Install(Container& container) {
    for (const std::function<void(Container&)>& part : Parts())
        part(container);
}

std::vector<std::function<void(Container&)>> GlobalInstaller::Parts() {
    // One installer a part, each reading its own configuration, so that one frame of the start does not read them all.
    std::vector<std::function<void(Container&)>> parts;
    for (InstallPhase phase : EnumValues<InstallPhase>()) {
        if (!IsGlobal(phase))
            continue;
        for (const RegisteredInstaller* installer : InstallerRegistry::Ordered(phase))
            parts.emplace_back([install = installer->Install](Container& container) { install(container, nullptr); });
    }
    parts.emplace_back([](Container& container) {
        InstallService<GameStarter>(container);
        Features::Logger::EngineLogger::Initialize(container.Resolve<Platform::IDevice>());
    });
    return parts;
}

}
