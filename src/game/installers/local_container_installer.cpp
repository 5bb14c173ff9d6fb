#include "core/extensions/container_extensions.h"
#include "core/services/norva_config_service.h"
#include "engine/assets/assets.h"
#include "game/entry/build_config.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/fsm/state_machine.h"
#include "game/installers/installer_registry.h"
#include "game/installers/installers.h"

namespace Pelagrin::Game::Installers {

using namespace Features;

namespace {

/// Hands this container's states to the state machine, in place of those of the container before it.
class StateRegistrar final : public IInitializable {
public:
    void Initialize() override { _stateMachine->Register(_states.Items()); }

private:
    Inject<FSM::StateMachine> _stateMachine;
    InjectAll<FSM::IStateBase> _states;
};

/// Shared configuration assets, and the debug console where this build or the remote configuration asks for it.
struct RegistryInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig("rewards/gifts/lent_icons"));

        const InGameDebug::InGameDebugConfig debugConfig{
            .IsProduction = Package::Builds::BuildEnvironmentConfig::Instance()->IsProduction()};
        if (container.Resolve<Core::Services::INorvaConfigService>()->DebugEnabled() || !debugConfig.IsProduction)
            InGameDebug::InGameDebugInstaller::Install(container, debugConfig);
    }
};

}

REGISTER_INSTALLER(LocalFoundation, RegistryInstaller);

void LocalContainerInstaller::Install(Container& container, Node& contextNode) {
    for (InstallPhase phase : EnumValues<InstallPhase>()) {
        if (!IsGlobal(phase))
            InstallerRegistry::Install(phase, container, &contextNode);
    }
    InstallService<StateRegistrar>(container);
}

}
