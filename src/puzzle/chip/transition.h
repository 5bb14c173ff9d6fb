#pragma once

#include "puzzle/api/booster_type.h"
#include "runtime/event.h"
#include "runtime/math.h"

namespace Mahjong::Chip {

class IChip;

/// Moves a tile. Moves are never queued: a new one interrupts the one that runs.
class ITransition : public virtual Object {
public:
    /// Called once a move, with the tile, `fromField`, the slot index and whether the move reached its end.
    using TransitionCallback = Callback<Handle<IChip>, bool, int, bool>;

    /// Raised by `Move` only.
    Event<> OnMove;

    virtual bool FromField() const = 0;
    virtual bool IsMove() const = 0;
    /// The tile's own position when it is idle.
    virtual Vec3 Destination() const = 0;

    /// Into the slot row, or along it.
    virtual void Move(bool fromField, Vec2 target, int index, TransitionCallback callback = {}) = 0;
    /// To a place off the slot row.
    virtual void MoveDiscard(Vec2 target, TransitionCallback callback = {}) = 0;
    /// Bends the running move, which keeps its timing, index and callback. An idle tile starts a `Move`.
    virtual void Redirect(Vec2 newTarget, int index, TransitionCallback callback = {}) = 0;
    /// Answers the seconds that the move takes.
    virtual float MoveDurationByDistance(Vec2 target, TransitionCallback callback = {}) = 0;
    virtual void Interrupt() = 0;
};

}

namespace Mahjong {
using namespace Chip;
}
