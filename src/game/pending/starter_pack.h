#pragma once

#include "runtime/object.h"

/// There is no starter pack on offer yet.
namespace Pelagrin::Game::Screens::Components {

class StarterPackRule : public virtual Object {
public:
    virtual bool CanShowStarterPack() { return false; }
    /// Will queue its own step at the gate.
    virtual void MainScreenRefreshed() {}
};

}
