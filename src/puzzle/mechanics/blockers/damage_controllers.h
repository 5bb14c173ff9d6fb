#pragma once

#include "puzzle/mechanics/blockers/blocker_controller.h"

namespace Mahjong::Mechanics {

/// For blockers that wear down, hit by hit.
class HitPointsController : public BlockerControllerBase<DamageBlocker> {
public:
    using BlockerControllerBase::BlockerControllerBase;

protected:
    /// The last hit destroys it.
    void Hit(const Ref<DamageBlocker>& blocker);
};

/// Every move hits each blocker that was in sight when it was made.
class DamageBlockerController : public HitPointsController {
public:
    using HitPointsController::HitPointsController;

    void OnChipPreRemovedFromField(const ChipInfo& chip) override { DamageAllVisible(); }
    void OnChipTakenByBomb(const ChipInfo& chip) override;

protected:
    void HandleFireworksStart(const std::vector<ChipInfo>& chips) override;

private:
    Task<> DamageAllVisible();
};

/// A blocker is hit when a tile beside it goes: always from its own layer, and from another when it runs short of
/// neighbours or lies open.
class NeighbourBlockerController : public HitPointsController {
public:
    using HitPointsController::HitPointsController;

    void OnChipPreRemovedFromField(const ChipInfo& chip) override { Damage(chip); }
    void OnChipPreDestroyed(const ChipInfo& chip) override;
    void OnPreChipTakenByBomb(const ChipInfo& chip, float delay) override { FollowBomb(chip, delay); }
    void OnBoosterEnded(BoosterType booster) override;

private:
    void Damage(const ChipInfo& chip);
    void DamageByBomb(const ChipInfo& chip);
    Task<> FollowBomb(ChipInfo chip, float delay);
    /// Its neighbours that have not been destroyed, wherever they are.
    ChipList NeighboursOf(const IBlocker& blocker) const;
};

}
