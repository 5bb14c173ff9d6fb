#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

class ILockBlockerView : public virtual IBlockerView {
public:
    /// Where the next key lands.
    virtual Handle<Node> KeyTarget() const = 0;
    virtual Task<> Unlock() = 0;
    virtual void KeyUsed() = 0;
};

class IKeyBlockerView : public virtual IBlockerView {
public:
    /// The key was tapped while its lock is covered.
    virtual void PlayBlock() = 0;
    /// The lock was opened without it.
    virtual Task<> ForceUnlock() = 0;
    /// Flies to the point, which may go meanwhile.
    virtual Task<> Unlock(Handle<Node> point) = 0;
};

/// Holds its tile until it has had its keys. It disposes itself once open; its controller unregisters it.
class LockBlocker : public BlockerBase {
public:
    /// The keys still needed.
    int Hp() const { return _hp; }
    Handle<Node> KeyTarget() const { return _lockView ? _lockView->KeyTarget() : nullptr; }

    /// Counts one key. Answers true when that has opened it, false while it needs more, and nothing if it was open.
    Task<std::optional<bool>> TryUnlock();
    void ForceUnlock();
    void Play(EffectTypes effect) override { PlayOnView(effect); }

protected:
    LockBlocker(int hp, Handle<IChip> target, Handle<IBlockerView> view);

private:
    Task<> Open();

    int _hp;
    Handle<ILockBlockerView> _lockView;
};

class SuitcaseBlocker : public LockBlocker {
public:
    SuitcaseBlocker(Handle<IChip> target, Handle<IBlockerView> view) : LockBlocker(1, target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::Lock; }
};

/// Blocks its own tile, so that the first tap there uses the key.
class KeyBlocker : public BlockerBase {
public:
    KeyBlocker(Handle<IChip> target, Handle<IBlockerView> view, Ref<Mechanics::LockBlocker> lockBlocker);

    /// When it is used, and when it is disposed.
    Event<KeyBlocker&> OnOpened;
    Ref<Mechanics::LockBlocker> LockBlocker;

    void PlayBlock();
    /// Only the first of these two calls does anything.
    void Unlock();
    void ForceUnlock();

    MechanicsTypes Type() const override { return _type; }
    bool Fake() const override { return true; }
    bool YieldsToTap() const override { return !IsOverlapped(LockBlocker->Target()); }
    void Play(EffectTypes effect) override { PlayOnView(effect); }
    void Dispose(DisposeArgs args) override;

private:
    /// Answers whether the view is to show it.
    bool TryUse();
    Task<> DisposeViewAfter(Task<> leaving);

    MechanicsTypes _type;
    Handle<IKeyBlockerView> _keyView;
    bool _used = false;
};

}
