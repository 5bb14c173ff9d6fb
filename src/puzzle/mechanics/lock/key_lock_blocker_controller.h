#pragma once

#include "puzzle/mechanics/blockers/blocker_controller.h"
#include "puzzle/mechanics/lock/lock_blockers.h"

namespace Mahjong::Mechanics {

/// Serves one kind of lock, the suitcase or the artifact, together with its keys.
class KeyLockBlockerController : public BlockerController {
public:
    explicit KeyLockBlockerController(MechanicsTypes lockType);

    MechanicsTypes FirstType() const { return Type(); }
    MechanicsTypes SecondType() const;

    void OnBlockedClick(const Handle<IChip>& chip) override { TryUseKeys(chip); }
    void OnBombStarted(const std::vector<ChipInfo>& chips) override { _takenByBomb = chips; }
    void OnChipTakenByBomb(const ChipInfo& chip) override { FollowBomb(chip.Chip); }
    void OnChipPreDestroyed(const ChipInfo& chip) override { TryForceUnlock(chip.Chip); }

private:
    BlockerList Served() const override;
    std::vector<Ref<LockBlocker>> FirstBlockers() const;
    std::vector<Ref<KeyBlocker>> SecondBlockers() const;

    void TryUseKeys(const Handle<IChip>& chip);
    Task<> TryUnlock(Ref<KeyBlocker> key);
    Task<> Spend(Ref<KeyBlocker> key);
    /// A broken key counts as used, or its lock would wait for good.
    void FollowBreak(const Ref<IBlocker>& broken);
    Task<> FollowBomb(Handle<IChip> chip);
    void TryForceUnlock(const Handle<IChip>& chip);
    void ForceUnlock(const Ref<LockBlocker>& lock);
    void ReleaseKeysOf(const Ref<IBlocker>& lock);

    std::vector<ChipInfo> _takenByBomb;
};

}
