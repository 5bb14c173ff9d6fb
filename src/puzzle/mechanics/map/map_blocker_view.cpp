/*
 * Shows a map as a sheet that hangs over its tiles, and stretches a cover sprite between two
 * nodes. Initialize numbers the tiles from 1 and derives an offset that puts the last one at the
 * bottom position; number and offset together give the position that picks an animation.
 * UpdateTail, SetVisibility and Dispose share one cancellable sequence, so a new step takes over
 * from a waiting one. Tiles are held from Initialize until ChipRemoved or Dispose lets them go.
 */
#include "puzzle/mechanics/map/map_blocker_view.h"

#include "puzzle/chip/chip_renderer.h"

namespace Mahjong::Mechanics {

namespace {

constexpr int VanishingLayer = 109;

// Positions count from 1, and one out of range takes the nearest end: of five names, 0 gives the
// first and 7 the fifth. The list must not be empty.
const std::string& EntryFor(const std::vector<std::string>& animations, int position) {
    return animations.at(std::clamp(position, 1, Count(animations)) - 1);
}

}

REGISTER_TYPE(MapBlockerView);
REGISTER_TYPE(InfinityCover);

void MapBlockerView::Initialize(const ChipList& chips) {
    if (chips.empty())
        return;
    GetNode().SetPosition(Vec3(chips.front()->RootPosition, 0));
    _chips = chips;
    for (const Handle<IChip>& chip : chips) {
        _carrier.PickUp(chip, *_chipsPlace);
        _chipsIndex.Set(chip, ++_lastIndex);
        chip->OnClick.Subscribe(this, &MapBlockerView::PlayTap);
        chip->Get<ChipRenderer>()->OnRenderingChanged.Subscribe(this, &MapBlockerView::RenderingChanged);
    }
    // Taken once, before the first shift, so later shifts start from here and do not add up.
    _offsetStart = _offsetBone->LocalPosition() + _boneOffset;
    UpdateOffset();
    UpdateLayer(chips.front()->Layer());
    _view->SetActive(false);
    TurnMask(false);
    PlayAnimation(_offAnimation, false);
}

void MapBlockerView::UpdateOffset() {
    if (_chips.empty())
        return;
    // In a route of three the last tile has number 3, so the offset is 2 and the bone moves by
    // 2.9. ChipRemoved leaves the numbers alone: once that tail is gone, the next call finds 2 and
    // gives 3.
    _offset = MAX_CHIPS - _chipsIndex.at(_chips.back());
    _offsetBone->SetLocalPosition(_offsetStart + Vec3(0, static_cast<float>(_offset) * SIZE_Y, 0));
}

void MapBlockerView::TurnMask(bool on) {
    _skeleton->MaskInteraction = on ? MaskInteraction::VisibleInside : MaskInteraction::None;
    _mask->SetActive(on);
}

float MapBlockerView::PlayAnimation(const std::string& animation, bool blended) {
    const Ref<TrackEntry> entry = _skeleton->SetAnimation(0, animation);
    if (!blended)
        entry->MixDuration = 0;
    return entry->Duration();
}

float MapBlockerView::PlayHide(int position) {
    return PlayAnimation(EntryFor(_hideAnimations, position));
}

void MapBlockerView::SetTail(const Handle<IChip>& chip) {
    if (chip)
        PlayAnimation(EntryFor(_idleAnimations, PositionOf(chip)), false);
}

void MapBlockerView::UpdateTail(const Handle<IChip>& chip) {
    if (!chip || _disposed)
        return;
    // From here on this holds a position, no longer the count of numbered tiles. With offset 2, a
    // tail numbered 2 gives 4. If the list has no move for the position, the sheet stays as it is.
    _lastIndex = std::clamp(PositionOf(chip), 0, MAX_CHIPS);
    if (_lastIndex >= Count(_moveAnimations))
        return;
    // The player may be quicker than the unrolling, which would then end on the old tail.
    _sequence.Cancel();
    TurnMask(true);
    PlayAnimation(_moveAnimations[_lastIndex]);
    PlaySound(BlockersSoundType::MapDamage);
}

void MapBlockerView::ChipRemoved(const Handle<IChip>& chip) {
    if (_disposed)
        return;
    // Erased here and not in LetGo, because Dispose calls LetGo while it walks the same list.
    RemoveFirst(_chips, chip);
    LetGo(chip);
}

void MapBlockerView::LetGo(const Handle<IChip>& chip) {
    if (!chip)
        return;
    _carrier.PutDown(chip);
    chip->OnClick.Unsubscribe(this);
    chip->Get<ChipRenderer>()->OnRenderingChanged.Unsubscribe(this);
}

void MapBlockerView::SetVisibility(bool visible) {
    const CancellationToken ct = _sequence.Restart(DestroyToken());
    if (visible) {
        UpdateOffset();
        Unroll(ct);
    } else {
        RollUp(ct);
    }
}

void MapBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::Regular) {
        PlayTap();
    } else if (effect == EffectTypes::OpeningPreEnd) {
        PlaySound(BlockersSoundType::MapSpawn);
        SetVisibility(true);
    }
}

Task<> MapBlockerView::Unroll(CancellationToken ct) {
    const float duration = PlayAnimation(_headShowAnimation, false);
    _view->SetActive(true);
    co_await Delay(duration, ct);
    TurnMask(true);
    PlayAnimation(_showAnimation, false);
}

Task<> MapBlockerView::RollUp(CancellationToken ct) {
    const int position = Count(_chips) + _offset;
    co_await Delay(0.2f, ct);
    PlayHide(position);
}

void MapBlockerView::PlayTap() {
    if (_disposed)
        return;
    _skeleton->SetAnimation(1, _tapAnimation);
    PlaySound(BlockersSoundType::MapTap);
    VibrateLight();
}

void MapBlockerView::Dispose(DisposeArgs args) {
    if (std::exchange(_disposed, true))
        return;
    for (const Handle<IChip>& chip : _chips)
        LetGo(chip);
    const CancellationToken ct = _sequence.Restart(DestroyToken());
    if (args.DestroyMode == DestroyModes::Animated)
        Vanish(ct);
    else
        GetNode().Destroy();
}

Task<> MapBlockerView::Vanish(CancellationToken ct) {
    PlaySound(BlockersSoundType::MapDestroy);
    VibrateDouble();
    UpdateLayer(VanishingLayer);
    // Only half of the roll-up is awaited, so the final animation cuts in on the rest.
    if (_lastIndex >= 2)
        co_await Delay(PlayHide(_lastIndex + _offset) / 2, ct);
    TurnMask(false);
    co_await Delay(PlayAnimation(_destroyAnimation, false), ct);
    GetNode().Destroy();
}

void InfinityCover::LateUpdate() {
    const Vec3 head = _head->LocalPosition();
    const Vec3 tail = _tail->LocalPosition();
    GetNode().SetLocalPosition((head + tail) / 2.f);
    // Nodes 3 apart give a height of 2.9, and nodes closer than 0.1 give 0 rather than a negative
    // size. The width is kept, or is 1 if none was set.
    _view->Size = Vec2(_view->Size.value_or(Vec2(1)).x, std::max(0.f, glm::distance(head, tail) - 0.1f));
}

}
