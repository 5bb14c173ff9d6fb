#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

class IChainBlockerView : public IDamageBlockerView {
public:
    /// Shows the pieces of these numbers, which break in this order.
    virtual void SetupChains(const std::vector<int>& parts) = 0;
};

/// Loses a piece for each neighbour that goes.
class ChainBlocker : public DamageBlocker {
public:
    ChainBlocker(Handle<IChip> target, Handle<IBlockerView> view, const std::vector<int>& parts);

    MechanicsTypes Type() const override { return MechanicsTypes::Chain; }
};

}
