#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Loses a group of leaves for each neighbour that goes.
class GrassBlocker : public DamageBlocker {
public:
    static constexpr int MAX_HP = 2;

    GrassBlocker(Handle<IChip> target, Handle<IBlockerView> view) : DamageBlocker(MAX_HP, target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::Grass; }
    void Play(EffectTypes effect) override { PlayOnView(effect); }
};

}
