#pragma once

#include "game/screens/components/go_starter_pack_button/starter_pack_rule.h"

/// There is no starter pack on offer yet.
namespace Pelagrin::Game::Screens::Components {

class PendingStarterPackRule : public StarterPackRule {
public:
    bool CanShowStarterPack() override { return false; }
    void MainScreenRefreshed() override {}
};

}
