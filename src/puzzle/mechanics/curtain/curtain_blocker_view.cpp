#include "puzzle/mechanics/curtain/curtain_blocker_view.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(CurtainBlockerView);

void CurtainBlockerView::Play(EffectTypes effect) {
    // The opening starts from the opposite state, so that the player sees that a curtain moves.
    if (effect == EffectTypes::OpeningStart)
        SetInitialState(!_state);
    else if (effect == EffectTypes::OpeningPreEnd)
        TurnToRealState();
}

Task<> CurtainBlockerView::TurnToRealState() {
    co_await Delay(RandomIn(_startAnimationDelay.x, _startAnimationDelay.y), Ct());
    ChangeState(!_state);
    PlayShuffle();
}

void CurtainBlockerView::SetInitialState(bool state) {
    _skeleton->SetAnimation(0, state ? _closedIdle : _openIdle);
    _state = state;
}

void CurtainBlockerView::ChangeState(bool state) {
    _skeleton->SetAnimation(0, state ? _close : _open);
    PlaySound(_state ? BlockersSoundType::CurtainOpen : BlockersSoundType::CurtainClose);
    VibrateLight();
    _state = state;
}

void CurtainBlockerView::BlockedAnimation(Handle<IChip> chip) {
    BlockerViewBase::BlockedAnimation(chip);
    // The tap may have been refused by another blocker, and its animation shows a closed curtain.
    if (_state)
        _skeleton->SetAnimation(0, _tap);
}

void CurtainBlockerView::Dispose(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Animated)
        TearDown();
    else
        BlockerViewBase::Dispose(args);
}

Task<> CurtainBlockerView::TearDown() {
    _debris->Adopt(GetNode());
    PlaySound(BlockersSoundType::CurtainDestroy);
    VibrateDouble();
    co_await Delay(_skeleton->SetAnimation(0, _destroy)->Duration(), Ct());
    BlockerViewBase::Dispose({});
}

}
