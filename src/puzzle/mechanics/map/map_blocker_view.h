#pragma once

#include "engine/render/sprite_mask.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/map/map_blocker.h"
#include "puzzle/mechanics/views/blocker_view_base.h"
#include "puzzle/mechanics/views/chip_carrier.h"
#include "runtime/collections.h"

namespace Mahjong::Mechanics {

/// A chart that hangs down from the route's head like a blind. Its animations are drawn for a full route; a shorter
/// one is shifted up until its tail is at the last position, and the mask hides what then lies above the head.
class MapBlockerView : public BlockerViewEffects, public IMapBlockerView {
public:
    static constexpr int MAX_CHIPS = 5;
    static constexpr float SIZE_Y = 1.45f;

    void Initialize(Handle<IChip>) override {}
    void Initialize(const ChipList& chips) override;
    void Play(EffectTypes effect) override;
    void Booster(BoosterType, bool) override {}
    void Dispose(DisposeArgs args) override;

    void SetVisibility(bool visible) override;
    void SetTail(const Handle<IChip>& chip) override;
    void UpdateTail(const Handle<IChip>& chip) override;
    void ChipRemoved(const Handle<IChip>& chip) override;

private:
    /// From 1.
    int PositionOf(const Handle<IChip>& chip) const { return _chipsIndex.GetOrDefault(chip) + _offset; }
    void UpdateOffset();
    void UpdateLayer(int layer) { _group->SortingOrder = layer; }
    void TurnMask(bool on);
    void RenderingChanged(int layer) { _view->SetLayerRecursively(layer); }
    void LetGo(const Handle<IChip>& chip);
    void PlayTap();

    /// Answers its length. An animation that hides the sheet starts at once: the mask is off by then.
    float PlayAnimation(const std::string& animation, bool blended = true);
    float PlayHide(int position);
    Task<> Unroll(CancellationToken ct);
    Task<> RollUp(CancellationToken ct);
    Task<> Vanish(CancellationToken ct);

    std::vector<std::string> _moveAnimations, _idleAnimations, _hideAnimations;
    std::string _offAnimation, _headShowAnimation, _showAnimation, _tapAnimation, _destroyAnimation;
    Vec3 _boneOffset;
    Handle<Node> _offsetBone;
    Handle<SkeletonAnimation> _skeleton;
    Handle<Node> _chipsPlace;
    Handle<Node> _mask;
    Handle<Node> _view;
    /// Keeps the mask from showing the sheet of another map.
    Handle<SortingGroup> _group;
    FIELDS(_moveAnimations, _idleAnimations, _hideAnimations, _offAnimation, _headShowAnimation, _showAnimation,
           _tapAnimation, _destroyAnimation, _boneOffset, _offsetBone, _skeleton, _chipsPlace, _mask, _view, _group);

    ChipList _chips;
    OrderedMap<Handle<IChip>, int> _chipsIndex;
    ChipCarrier _carrier;
    CancellationSource _sequence;
    Vec3 _offsetStart;
    int _offset = 0;
    int _lastIndex = 0;
    bool _disposed = false;
};

/// Stretches a sprite between two of its siblings.
class InfinityCover : public Component {
private:
    void LateUpdate() override;

    Handle<Node> _head;
    Handle<Node> _tail;
    Handle<SpriteRenderer> _view;
    FIELDS(_head, _tail, _view);
};

}
