/*
 * Decides when keys are spent and locks come off. Taps, bombs, tiles about to be destroyed and
 * blockers broken elsewhere lead either to `Spend`, which counts one key against its lock, or to
 * `ReleaseKeysOf`, which sends off the keys of a lock that went without them. Blockers are
 * unregistered here, while locks and keys run their own leaving animations and disposal.
 */
#include "puzzle/mechanics/lock/key_lock_blocker_controller.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float BombDelay = 0.15f;

}

KeyLockBlockerController::KeyLockBlockerController(MechanicsTypes lockType) : BlockerController(lockType) {
    _blockersLocator->OnBroken.Subscribe(this, &KeyLockBlockerController::FollowBreak);
}

MechanicsTypes KeyLockBlockerController::SecondType() const {
    return FirstType() == MechanicsTypes::Artifact ? MechanicsTypes::ArtifactKey : MechanicsTypes::Key;
}

BlockerList KeyLockBlockerController::Served() const {
    BlockerList served = _blockersLocator->GetBlockers(FirstType());
    std::ranges::copy(_blockersLocator->GetBlockers(SecondType()), std::back_inserter(served));
    return served;
}

std::vector<Ref<LockBlocker>> KeyLockBlockerController::FirstBlockers() const {
    return _blockersLocator->GetBlockers<LockBlocker>(FirstType());
}

std::vector<Ref<KeyBlocker>> KeyLockBlockerController::SecondBlockers() const {
    return _blockersLocator->GetBlockers<KeyBlocker>(SecondType());
}

void KeyLockBlockerController::TryUseKeys(const Handle<IChip>& chip) {
    const Ref<KeyBlocker> key = FirstOn(SecondBlockers(), chip);
    if (!key)
        return;
    if (key->YieldsToTap())
        TryUnlock(key);
    else
        key->PlayBlock();
}

Task<> KeyLockBlockerController::TryUnlock(Ref<KeyBlocker> key) {
    // Goes before `Spend`, so the key asks the lock where to land before the lock's view hears
    // that a key was used.
    key->Unlock();
    return Spend(key);
}

Task<> KeyLockBlockerController::Spend(Ref<KeyBlocker> key) {
    const Task<std::optional<bool>> opening = key->LockBlocker->TryUnlock();
    // The key's tile is free at once; the lock's only when it has opened.
    RemoveBlocker(key);
    // A lock that needed one key answers true and is removed; one that needed two answers false
    // and stays. An empty answer means it was open already, so it is not removed again here.
    if ((co_await opening).value_or(false))
        RemoveBlocker(key->LockBlocker);
}

Task<> KeyLockBlockerController::FollowBomb(Handle<IChip> chip) {
    co_await Delay(BombDelay);
    TryForceUnlock(chip);
}

void KeyLockBlockerController::TryForceUnlock(const Handle<IChip>& chip) {
    if (const Ref<LockBlocker> lock = FirstOn(FirstBlockers(), chip))
        ForceUnlock(lock);
    const Ref<KeyBlocker> key = FirstOn(SecondBlockers(), chip);
    // When the bomb takes the lock's tile as well, the key is left alone here: forcing that lock
    // open releases its keys, and using the key now would send it flying to a lock that is itself
    // going.
    if (key && std::ranges::find(_takenByBomb, key->LockBlocker->Target(), &ChipInfo::Chip) == _takenByBomb.end())
        TryUnlock(key);
}

void KeyLockBlockerController::ForceUnlock(const Ref<LockBlocker>& lock) {
    RemoveBlocker(lock);
    lock->ForceUnlock();
    ReleaseKeysOf(lock);
}

void KeyLockBlockerController::FollowBreak(const Ref<IBlocker>& broken) {
    // The key is already broken, so it is not asked to fly, only counted.
    if (broken->Type() == SecondType())
        Spend(broken.As<KeyBlocker>());
    else
        ReleaseKeysOf(broken);
}

void KeyLockBlockerController::ReleaseKeysOf(const Ref<IBlocker>& lock) {
    // `SecondBlockers` returns a list of its own, so removing keys inside the loop does not
    // disturb it. The loop runs to the end because several keys may share one lock.
    for (const Ref<KeyBlocker>& key : SecondBlockers()) {
        if (key->LockBlocker == lock) {
            RemoveBlocker(key);
            key->ForceUnlock();
        }
    }
}

}
