#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Cracks with the first move made while it is in sight, and breaks with the second.
class StoneBlocker : public DamageBlocker {
public:
    static constexpr int MAX_HP = 2;

    StoneBlocker(Handle<IChip> target, Handle<IBlockerView> view) : DamageBlocker(MAX_HP, target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::Stone; }
};

}
