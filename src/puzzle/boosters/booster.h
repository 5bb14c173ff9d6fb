#pragma once

#include "puzzle/game/chip_info.h"

namespace Mahjong::Boosters {

/// True when the booster did its work; false or nothing when it found none to do.
using BoosterOutcome = std::optional<bool>;

class IBooster : public virtual Object {
public:
    Event<std::vector<ChipInfo>> OnBoosterDestroyChips;

    virtual bool CanActivate() const = 0;
    virtual API::BoosterType BoosterType() const = 0;
    virtual Task<BoosterOutcome> Activate(CancellationToken ct) = 0;
};

/// Lets the player pick a booster as a turn's move, and runs it. Counting and paying are the callers' business.
class IBoosterManager : public virtual Object {
public:
    /// Before the wait for the blockers to settle.
    Event<BoosterType> OnBoosterActivated;
    Event<BoosterType> OnBoosterEnded;

    virtual Task<Ref<IBooster>> Pick(CancellationToken ct) = 0;
    virtual Task<BoosterOutcome> Activate(Ref<IBooster> booster, CancellationToken ct) = 0;
    /// Makes the booster this turn's move, and it starts within the call. False between turns, and when it has
    /// nothing to work on.
    virtual bool TryActivate(BoosterType type) = 0;
    virtual bool CanActivateBooster(BoosterType type) const = 0;
    /// Empty for `none`.
    virtual Ref<IBooster> GetBooster(BoosterType type) const = 0;
};

}

namespace Mahjong {
using Boosters::IBooster;
using Boosters::IBoosterManager;
}
