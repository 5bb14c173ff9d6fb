/*
 * Creates locks with their keys and keeps the state of both. A lock counts down the keys it still
 * needs and opens at zero; a key holds its lock and can be used once. Both change their state
 * before they wait for an animation, so a second call that comes meanwhile finds the work already
 * done.
 */
#include "puzzle/mechanics/lock/lock_blockers.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/lock/key_lock_blocker_controller.h"

namespace Mahjong::Mechanics {

namespace {

class KeyLockBlockersCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const KeyLockOptions::Group& group : options.KeyLockOptions.Groups) {
            const Handle<IChip> lockChip = field.GetChipByGuid(group.Lock);
            const Handle<IChip> keyChip = field.GetChipByGuid(group.Key);
            // Both tiles must be there before anything is placed, or the lock would stand without
            // its key.
            if (!lockChip || !keyChip)
                continue;
            if (const Ref<SuitcaseBlocker> lock = Place<SuitcaseBlocker>(lockChip))
                PlaceAs<KeyBlocker>(MechanicsTypes::Key, keyChip, lock);
        }
    }
};

}

REGISTER_BLOCKER(Lock, KeyLockBlockersCreator, KeyLockBlockerController);
// Keys get no creator or controller of their own: the lock's creator places them and the lock's
// controller serves them.
REGISTER_BLOCKER(Key, EmptyBlockerCreator, void);

LockBlocker::LockBlocker(int hp, Handle<IChip> target, Handle<IBlockerView> view)
    : BlockerBase(target, view), _hp(hp), _lockView(ViewAs<ILockBlockerView>(view)) {
    SetIsBlock(true);
}

// With two keys needed, the first call answers false, the second waits for the opening and answers
// true, and a third gets the empty answer.
Task<std::optional<bool>> LockBlocker::TryUnlock() {
    if (_hp < 1)
        co_return std::nullopt;
    if (_lockView)
        _lockView->KeyUsed();
    // Counted down before the wait, so a key that comes during the opening finds zero and does not
    // start it twice.
    if (--_hp > 0)
        co_return false;
    co_await Open();
    co_return true;
}

void LockBlocker::ForceUnlock() {
    // Zeroing the count stands for all the missing keys. If it was zero already, the opening has
    // begun and is not repeated.
    if (std::exchange(_hp, 0) > 0)
        Open();
}

Task<> LockBlocker::Open() {
    if (_lockView)
        co_await _lockView->Unlock();
    Dispose({DestroyModes::Animated});
}

// The type is read from the view, so a view must be given, even one that is no `IKeyBlockerView`.
KeyBlocker::KeyBlocker(Handle<IChip> target, Handle<IBlockerView> view, Ref<Mechanics::LockBlocker> lockBlocker)
    : BlockerBase(target, view), LockBlocker(std::move(lockBlocker)), _type(view->Type),
      _keyView(ViewAs<IKeyBlockerView>(view)) {
    SetIsBlock(true);
}

void KeyBlocker::PlayBlock() {
    if (!_used && _keyView)
        _keyView->PlayBlock();
}

void KeyBlocker::Unlock() {
    if (TryUse())
        DisposeViewAfter(_keyView->Unlock(LockBlocker->KeyTarget()));
}

void KeyBlocker::ForceUnlock() {
    if (TryUse())
        DisposeViewAfter(_keyView->ForceUnlock());
}

// Listeners hear `OnOpened` on the first use even without a key view; the false result then keeps
// the callers from reaching for one.
bool KeyBlocker::TryUse() {
    if (std::exchange(_used, true))
        return false;
    OnOpened.Invoke(*this);
    return static_cast<bool>(_keyView);
}

Task<> KeyBlocker::DisposeViewAfter(Task<> leaving) {
    co_await leaving;
    // The base is called directly, so `OnOpened`, already raised on use, is not raised again by
    // the override below.
    BlockerBase::Dispose({DestroyModes::Animated});
}

void KeyBlocker::Dispose(DisposeArgs args) {
    OnOpened.Invoke(*this);
    BlockerBase::Dispose(args);
}

}
