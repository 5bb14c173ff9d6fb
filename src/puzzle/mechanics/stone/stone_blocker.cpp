/*
 * Registers the stone under its kind, with its creator and the controller for damage.
 */
#include "puzzle/mechanics/stone/stone_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/blockers/damage_controllers.h"

namespace Mahjong::Mechanics {

REGISTER_BLOCKER(Stone, SimpleBlockerCreator<StoneBlocker>, DamageBlockerController);

}
