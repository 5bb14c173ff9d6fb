#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Game::Installers {

/// The phases in which the installers bind, in order. Binding order is the order in which objects are made and
/// initialized, and in which a list of all bindings of an interface comes: a feature that must follow another names it
/// in its `REGISTER_INSTALLER` (game/installers/installer_registry.h).
ENUM(InstallPhase,
     // The global container, which lives for the whole run. Each phase is one part of the frames that build it.
     Foundation = 0, SceneTransition = 1, GlobalServices = 2, Registries = 3, GlobalFactories = 4, Subsystems = 5,
     // The local container, made anew whenever the game starts over.
     LocalFoundation = 6, LocalStates = 7, PuzzleIntegration = 8, LocalServices = 9, LocalFactories = 10,
     MainScreen = 11, Features = 12);

/// Whether the phase binds into the global container.
constexpr bool IsGlobal(InstallPhase phase) {
    return phase < InstallPhase::LocalFoundation;
}

}
