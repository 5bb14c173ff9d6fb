/*
 * Places grass on the listed tiles that have enough neighbours, and registers the kind with its
 * creator and the neighbour controller.
 */
#include "puzzle/mechanics/grass/grass_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/blockers/damage_controllers.h"

namespace Mahjong::Mechanics {

namespace {

class GrassBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const Handle<IChip>& chip : ListedChips(field, options)) {
            // With fewer neighbours it could never be worn down.
            if (Count(_blockersLocator->LoadNeighbours(chip)) < GrassBlocker::MAX_HP)
                continue;
            // Reached with two neighbours or more, as MAX_HP is 2; a tile with one was skipped.
            Place<GrassBlocker>(chip);
            _blockersLocator->CacheNeighbours(chip);
        }
    }
};

}

REGISTER_BLOCKER(Grass, GrassBlockerCreator, NeighbourBlockerController);

}
