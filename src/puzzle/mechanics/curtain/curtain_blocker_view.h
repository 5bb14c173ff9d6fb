/*
 * Declares the view that shows a curtain with a skeleton and remembers in _state how it stands.
 * SetInitialState jumps to an idle pose and ChangeState plays the passage to the other one. Both
 * store the state, on which the opening and the tap animation depend.
 */
#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/curtain/curtain_blocker.h"
#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

class CurtainBlockerView : public BlockerViewBase, public ICurtainBlockerView {
public:
    void Play(EffectTypes effect) override;
    /* Runs on track 1, so it does not replace the opening or closing on track 0. */
    void PlayShuffle() override { _skeleton->SetAnimation(1, _shuffle); }
    void SetInitialState(bool state) override;
    void ChangeState(bool state) override;
    void Dispose(DisposeArgs args) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::CurtainTap; }
    void BlockedAnimation(Handle<IChip> chip) override;
    Task<> TurnToRealState();
    Task<> TearDown();

    Vec2 _startAnimationDelay;
    std::string _openIdle, _closedIdle, _open, _close, _destroy, _shuffle, _tap;
    Handle<SkeletonAnimation> _skeleton;
    FIELDS_AFTER(BlockerViewBase, _startAnimationDelay, _openIdle, _closedIdle, _open, _close, _destroy, _shuffle, _tap,
                 _skeleton);

    /* True is closed, as in ICurtainBlockerView. */
    bool _state = false;
};

}
