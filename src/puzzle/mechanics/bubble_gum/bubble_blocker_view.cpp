/*
 * Sets its node midway between two tiles, takes them along as a carrier, and passes their layer,
 * covering and hover changes on to one shared gum skeleton. Initialize picks the skeleton before
 * it subscribes to the tiles, because the handlers use it. Wobbles run as coroutines that may
 * finish after Dispose, so they check the disposed flag before they touch the tiles again. Dispose
 * gives the tiles back before the node goes.
 */
#include "puzzle/mechanics/bubble_gum/bubble_blocker_view.h"

#include "puzzle/api/mahjong_const.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(BubbleBlockerView);

void BubbleBlockerView::Initialize(const ChipList& chips) {
    _vertical->SetVisible(false);
    _horizontal->SetVisible(false);

    // Tiles at (0, 0) and (0, 2) give a span of (0, 2), which is vertical. Equal spans count as
    // horizontal.
    const Vec2 span = glm::abs(chips[0]->RootPosition - chips[1]->RootPosition);
    const bool isVertical = span.y > span.x;
    _chips = chips;
    // The bool serves as the index of the axis: 0 sorts by x, 1 by y.
    std::ranges::stable_sort(_chips, {}, [=](const Handle<IChip>& chip) { return chip->RootPosition[isVertical]; });
    _skeleton = isVertical ? _vertical : _horizontal;
    _skeleton->Setup(_chips);

    GetNode().SetParent(_chips[0]->Root().Parent());
    GetNode().SetLayerRecursively(_chips[0]->Root().Layer);
    // Placed before the tiles are picked up, since a later move of the node would drag them along.
    GetNode().SetPosition(Vec3((_chips[0]->RootPosition + _chips[1]->RootPosition) / 2.f, 0));
    for (const Handle<IChip>& chip : _chips)
        Follow(chip);
    // Setup has just made it visible; it stays hidden until the opening starts.
    _skeleton->SetVisible(false);
    _animations->Initialize(_chips, _skeleton);
}

void BubbleBlockerView::Follow(const Handle<IChip>& chip) {
    _carrier.PickUp(chip, *_chipsPlace);
    chip->SetTrailEnabled(false);
    chip->OnLayerChanged.Subscribe(this, [this](int layer) { _skeleton->UpdateLayer(layer); });
    chip->OnOverlapChanged.Subscribe(this, [this](bool covered) { _skeleton->UpdateOverlap(covered); });
    chip->OnHoverEffect.Subscribe(this, &BubbleBlockerView::Hover);
    // The subscriptions report only later changes, so the present state is passed on by hand.
    _skeleton->UpdateLayer(chip->Layer());
    _skeleton->UpdateOverlap(chip->Overlap());
}

bool BubbleBlockerView::AnyCovered() const {
    return std::ranges::any_of(_chips, [](const Handle<IChip>& chip) { return IsOverlapped(chip); });
}

void BubbleBlockerView::Hover(bool up) {
    // Both tiles report hovering, and the second report of the same state is ignored. A covered
    // pair refuses to rise, but a raised one can still be lowered.
    if (up == _hovered || (up && AnyCovered()))
        return;
    _hovered = up;
    if (up)
        _hoverEffect->HoverEnter();
    else
        _hoverEffect->HoverExit();
    for (const Handle<IChip>& chip : _chips) {
        if (chip)
            chip->OverlapDisabled = up;
    }
    Raise(up);
}

void BubbleBlockerView::Raise(bool up) {
    for (const Handle<IChip>& chip : _chips) {
        // Lowering sets the plain Layer() and subtracts nothing, so it can be repeated without
        // harm.
        if (IsOnField(chip))
            chip->SetLayer(chip->Layer() + (up ? MahjongConst::Layers::HOLING : 0));
    }
}

void BubbleBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningStart)
        Show();
    else if (effect == EffectTypes::OpeningEnd && !AnyCovered())
        PlayStart();
}

Task<> BubbleBlockerView::Show() {
    co_await NextFrame(DestroyToken());
    _skeleton->SetVisible(true);
}

Task<> BubbleBlockerView::PlayStart() {
    Raise(true);
    PlaySound(BlockersSoundType::BubbleSpawn);
    co_await RefreshCoveringAfter(_animations->PlayStart());
    // Not simply lowered: if the pair became hovered during the wobble, it stays up.
    if (!_disposed)
        Raise(_hovered);
}

Task<> BubbleBlockerView::RefreshCoveringAfter(Task<> wobble) {
    co_await wobble;
    if (!_disposed && _fieldManager->Input().IsPickPending())
        _fieldManager->OverlapUpdate();
}

void BubbleBlockerView::PlayBlocked() {
    RefreshCoveringAfter(_animations->PlayBlocked());
    PlaySound(BlockersSoundType::BubbleTap);
    VibrateLight();
}

Ref<ICollectAnimation> BubbleBlockerView::Collect() {
    PlaySound(BlockersSoundType::BubbleDestroy);
    _animations->PlayCollect({this, [this] { VibrateDouble(); }});
    return _animations.Lock();
}

void BubbleBlockerView::Dispose(DisposeArgs args) {
    if (std::exchange(_disposed, true))
        return;
    // Comes first, so that the layer changes made below no longer reach the gum.
    EndSubscriptions();
    if (args.DestroyMode == DestroyModes::Animated)
        _skeleton->Burst();
    for (const Handle<IChip>& chip : _chips) {
        // Must happen before the node is destroyed, or the tiles under it would go as well.
        _carrier.PutDown(chip);
        if (chip)
            LetGo(*chip);
    }
    Raise(false);
    _animations->Stop();
    GetNode().Destroy();
}

void BubbleBlockerView::LetGo(IChip& chip) {
    chip.SetTrailEnabled(true);
    TurnWrongEffect(chip, true);
    // Lifted only if this bubble's hover has set it.
    if (_hovered)
        chip.OverlapDisabled = false;
}

}
