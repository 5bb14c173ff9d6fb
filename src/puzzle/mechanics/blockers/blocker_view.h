#pragma once

#include "puzzle/chip/chip.h"

namespace Mahjong::Mechanics {

/// How a removal is shown: in play, because the tile itself is going, or not at all, because the stage is.
ENUM(DestroyModes, Animated = 0, Instant = 1, Dispose = 2);

struct DisposeArgs {
    DestroyModes DestroyMode = DestroyModes::Animated;
    /// For a collected creature: its place among those that are collected together.
    std::vector<int> Data = {};
};

/// What a blocker asks of its picture. A view that rides on a tile goes with that tile, so its handle may be dead.
class IBlockerView : public virtual Object {
public:
    MechanicsTypes Type = MechanicsTypes::All;

    virtual void Initialize(Handle<IChip> chip) = 0;
    virtual void Play(EffectTypes effect) = 0;
    virtual void Booster(BoosterType booster, bool start) = 0;
    virtual void Dispose(DisposeArgs args) = 0;
};

class IDamageBlockerView : public virtual IBlockerView {
public:
    /// `hp` is what is left after the hit.
    virtual void GetDamage(int hp) = 0;
};

/// The view as the contract that its blocker needs. Throws when the template has a view of another kind.
template <class T>
Handle<T> ViewAs(const Handle<IBlockerView>& view) {
    return &dynamic_cast<T&>(*view);
}

}
