#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Loses a part with every move while it is in sight.
class IceBlocker : public DamageBlocker {
public:
    static constexpr int MAX_HP = 3;

    IceBlocker(Handle<IChip> target, Handle<IBlockerView> view) : DamageBlocker(MAX_HP, target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::Ice; }
};

}
