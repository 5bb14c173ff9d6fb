#pragma once

#include "puzzle/chip/feedback_effects.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/mechanics/bubble_gum/bubble_blocker.h"
#include "puzzle/mechanics/bubble_gum/bubble_gum_animations.h"
#include "puzzle/mechanics/views/blocker_view_base.h"
#include "puzzle/mechanics/views/chip_carrier.h"

namespace Mahjong::Mechanics {

/// Carries its two tiles, which swell, sort and darken as one.
class BubbleBlockerView : public BlockerViewEffects, public IBubbleView {
public:
    void Initialize(Handle<IChip>) override {}
    void Initialize(const ChipList& chips) override;
    void Play(EffectTypes effect) override;
    void Booster(BoosterType, bool) override {}
    void PlayBlocked() override;
    Ref<ICollectAnimation> Collect() override;
    void Dispose(DisposeArgs args) override;

private:
    bool AnyCovered() const;
    void Follow(const Handle<IChip>& chip);
    void LetGo(IChip& chip);
    void Hover(bool up);
    void Raise(bool up);
    Task<> Show();
    Task<> PlayStart();
    /// A move made during the wobble has found the tiles out of place.
    Task<> RefreshCoveringAfter(Task<> wobble);

    Handle<HoverEffect> _hoverEffect;
    Handle<BubbleGumAnimations> _animations;
    Handle<Node> _chipsPlace;
    Handle<BubbleSkeletonMulti> _vertical, _horizontal;
    FIELDS(_hoverEffect, _animations, _chipsPlace, _vertical, _horizontal);

    Inject<IFieldManager> _fieldManager;
    /// From the left, or from below.
    ChipList _chips;
    ChipCarrier _carrier;
    Handle<BubbleSkeletonMulti> _skeleton;
    bool _hovered = false;
    bool _disposed = false;
};

}
