/*
 * Keeps a blocker's tile, view and blocking flag together, and raises OnBlockChanged when the tile
 * or the flag is set. Play and Booster pass through to the view, and do nothing once Dispose has
 * let it go.
 */
#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

BlockerBase::BlockerBase(Handle<IChip> target, Handle<IBlockerView> view)
    : _target(std::move(target)), _view(std::move(view)) {
    _view->Initialize(_target);
}

void BlockerBase::SetTarget(Handle<IChip> target) {
    if (target == _target)
        return;
    // Raised for each of the two tiles while it is the target, so that the locator looks at both.
    if (_target)
        OnBlockChanged.Invoke(*this, false);
    _target = std::move(target);
    if (_target)
        OnBlockChanged.Invoke(*this, _isBlock);
}

void BlockerBase::SetIsBlock(bool isBlock) {
    // Stored before the event, so a listener that asks IsBlock gets the new value. The event is
    // raised even when the value stays the same.
    _isBlock = isBlock;
    OnBlockChanged.Invoke(*this, isBlock);
}

void BlockerBase::Play(EffectTypes effect) {
    if (!IsOverlapped(_target))
        PlayOnView(effect);
}

void BlockerBase::PlayOnView(EffectTypes effect) {
    if (_view)
        _view->Play(effect);
}

void BlockerBase::Booster(BoosterType booster, bool start) {
    if (_view)
        _view->Booster(booster, start);
}

void BlockerBase::Dispose(DisposeArgs args) {
    if (const Handle<IBlockerView> view = std::exchange(_view, nullptr))
        view->Dispose(args);
}

DamageBlocker::DamageBlocker(int hp, Handle<IChip> target, Handle<IBlockerView> view)
    : BlockerBase(std::move(target), view), _hp(hp), _damageView(view.As<IDamageBlockerView>()) {
    SetIsBlock(true);
}

bool DamageBlocker::GetDamage() {
    // With 2 hit points, the first call leaves 1 and answers false, the second leaves 0 and
    // answers true.
    --_hp;
    if (_damageView)
        _damageView->GetDamage(_hp);
    return _hp < 1;
}

}
