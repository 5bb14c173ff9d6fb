#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/api/tutorial_types.h"
#include "puzzle/game/slots.h"
#include "puzzle/mechanics/mahjong_hook.h"

namespace Mahjong::Mechanics {

/// What a live event does on the slot row. It follows the row's size, the stage and the session.
class ISlotsMechanic : public virtual ISlots, public virtual IMahjongHook, public virtual IAPIHook {
public:
    using IMahjongHook::Initialize;
    using ISlots::Initialize;

    /// Once for each creature collected or tile counted.
    Event<CollectMechanics> OnCollect;

    /// Whether a creature plays a step that must not be cut.
    virtual bool Busy() const = 0;
    /// The stage's field has been built.
    virtual void Spawn(int stage, CancellationToken ct) = 0;
};

}
