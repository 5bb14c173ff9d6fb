#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Melts with the first move made while it is in sight.
class JellyBlocker : public DamageBlocker {
public:
    static constexpr int MAX_HP = 1;

    JellyBlocker(Handle<IChip> target, Handle<IBlockerView> view) : DamageBlocker(MAX_HP, target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::Jelly; }
};

}
