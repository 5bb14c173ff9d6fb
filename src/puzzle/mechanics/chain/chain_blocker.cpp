/*
 * Puts a chain on each tile that the options name, provided it exists and has enough neighbours,
 * and leaves the breaking to the shared neighbour controller.
 */
#include "puzzle/mechanics/chain/chain_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/blockers/damage_controllers.h"

namespace Mahjong::Mechanics {

namespace {

class ChainBlockersCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const ChainOptions::Chain& chain : options.ChainOptions.Chains) {
            const Handle<IChip> chip = field.GetChipByGuid(chain.Guid);
            // With fewer neighbours than pieces it could never be broken.
            if (!chip || _blockersLocator->LoadNeighbours(chip).size() < chain.Parts.size())
                continue;
            Place<ChainBlocker>(chip, chain.Parts);
            _blockersLocator->CacheNeighbours(chip);
        }
    }
};

}

REGISTER_BLOCKER(Chain, ChainBlockersCreator, NeighbourBlockerController);

ChainBlocker::ChainBlocker(Handle<IChip> target, Handle<IBlockerView> view, const std::vector<int>& parts)
    : DamageBlocker(Count(parts), target, view) {
    // The base counts the same list that the view shows, so damage and visible pieces start out
    // equal.
    ViewAs<IChainBlockerView>(view)->SetupChains(parts);
}

}
