#pragma once

#include "core/fsm/states.h"
#include "game/features/container_system/local_context.h"
#include "game/features/in_game_debug/reinitialization_debug_service.h"

namespace Pelagrin::Game::Features::ContainerSystem {

/// Builds the local container for the initialization state.
class ContextService final : public Object {
public:
    explicit ContextService(LocalContext::Installer installer) : _installer(installer) {}

    /// Replaces any earlier container, and ends when the new one has run its initialization.
    Task<> Initialize();
    void ClearSubContainer() { _context->Clear(); }

private:
    Inject<Container> _globalDiContainer;
    LocalContext::Installer _installer;
    Ref<LocalContext> _context = New<LocalContext>();
};

class GoReinitializationDebugAction final : public IReinitializationDebugService {
public:
    void Initialize(FSM::InitializationPayload payload) override;

private:
    Inject<Core::FSM::IStateMachine> _stateMachine;
};

struct ContainerSystemInstaller {
    static void Install(Container& container, LocalContext::Installer localInstaller);
};

}
