#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Hides a tile for as long as it is covered. It never holds the tile.
class OverlapBlocker : public BlockerBase {
public:
    OverlapBlocker(Handle<IChip> target, Handle<IBlockerView> view) : BlockerBase(target, view), _type(view->Type) {}

    MechanicsTypes Type() const override { return _type; }
    bool Fake() const override { return true; }

private:
    MechanicsTypes _type;
};

}
