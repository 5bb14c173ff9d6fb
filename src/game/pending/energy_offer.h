#pragma once

#include "kits/building/quest_hooks.h"

/// There is no energy offer yet, so no repair ever offers it.
namespace Pelagrin::Game::Features::EnergyOffers {

class PendingEnergyOfferHook final : public Vantrel::Building::HooksStub {};

}
