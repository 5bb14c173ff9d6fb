/*
 * Gives the effect of a tile's entry one interface, with an empty implementation that ignores
 * targets and cancellation and whose task is finished with true from the start.
 */
#pragma once

#include "puzzle/chip/transition.h"
#include "runtime/task.h"

namespace Mahjong::Chip {

/// What plays while a tile enters the slot row.
class ICollectAnimation : public virtual Object {
public:
    virtual void Cancel() = 0;
    virtual void AddTarget(Vec3 slot) = 0;
    virtual Task<bool> Complete() = 0;
};

class EmptyAnimation : public ICollectAnimation {
public:
    void Cancel() override {}
    void AddTarget(Vec3 slot) override {}
    Task<bool> Complete() override { return FromResult(true); }
};

}
