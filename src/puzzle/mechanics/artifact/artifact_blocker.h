/*
 * Declares a lock whose hit points are fixed at two and whose mechanic type is Artifact.
 */
#pragma once

#include "puzzle/mechanics/lock/lock_blockers.h"

namespace Mahjong::Mechanics {

/// A lock that takes two keys.
class ArtifactBlocker : public LockBlocker {
public:
    static constexpr int HP = 2;

    ArtifactBlocker(Handle<IChip> target, Handle<IBlockerView> view) : LockBlocker(HP, target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::Artifact; }
};

}
