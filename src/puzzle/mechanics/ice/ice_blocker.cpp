/*
 * Registers the ice blocker, made by the simple creator and run by `DamageBlockerController`.
 */
#include "puzzle/mechanics/ice/ice_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/blockers/damage_controllers.h"

namespace Mahjong::Mechanics {

REGISTER_BLOCKER(Ice, SimpleBlockerCreator<IceBlocker>, DamageBlockerController);

}
