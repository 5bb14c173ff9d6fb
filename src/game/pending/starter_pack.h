#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/object.h"

/// There is no starter pack on offer yet.
namespace Pelagrin::Game::Screens::Components {

class StarterPackRule : public virtual Object {
public:
    virtual bool CanShowStarterPack() { return false; }
    /// Will queue its own step at the gate.
    virtual void MainScreenRefreshed() {}
};

struct GoStarterPackButtonInstaller {
    static void Install(Container& container) { InstallService<StarterPackRule>(container); }
};

}
