#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Screens::Components {

/// Offers the starter pack on the main screen.
class StarterPackRule : public virtual Object {
public:
    virtual bool CanShowStarterPack() = 0;
    /// Queues its own step at the gate.
    virtual void MainScreenRefreshed() = 0;
};

}
