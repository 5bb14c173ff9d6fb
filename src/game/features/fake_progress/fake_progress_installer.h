#pragma once

#include "core/fsm/bootstrap.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Features::FakeProgress {

/// A start-up step with which a developer puts the player somewhere further on.
class IFakeProgress : public virtual Core::FSM::IBootstrap {};

struct FakeProgressInstaller {
    /// Binds the given steps in the local container: `Install<RichPlayer>(container)`. The game ships with none.
    template <std::derived_from<IFakeProgress>... Steps>
    static void Install([[maybe_unused]] Container& container) {
        (container.Bind<Steps>(), ...);
    }
};

}
