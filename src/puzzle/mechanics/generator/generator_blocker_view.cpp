/*
 * Shows a generator as a machine with one of two doors and a belt that slides out to the
 * conveyor's spot. Initialize picks the door by the spot's direction, and from then on taps,
 * deliveries and the breaking apart go through that door. The opening and the shuffle share
 * ShuffleEffect, which moves the belt and ties the machine to its top tile or frees it.
 */
#include "puzzle/mechanics/generator/generator_blocker_view.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(GeneratorBlockerView);

void GeneratorBlockerView::Initialize(const ChipList& targets, const Handle<IChip>& conveyor) {
    GeneratorViewBase::Initialize(targets, conveyor);
    const Vec2 way = _conveyorPosition - targets.front()->RootPosition;
    _vertical->GetNode().SetActive(false);
    _horizontal->GetNode().SetActive(false);
    // The longer axis decides: a way of (0, -2) takes the vertical door, and (2, 0) the horizontal
    // one, as does a tie.
    _door = std::abs(way.y) > std::abs(way.x) ? _vertical : _horizontal;
    _door->Initialize(Normalized(way), _conveyorPosition, _maxLayer);
    SetCounter(_door->Counter(), _door->CounterText(), _initialCount);
    _conveyorHome = Vec3(way, _conveyor->LocalPosition().z);
    _conveyorLayer = conveyor->Layer();
    _views.insert(_views.end(), _door->Views().begin(), _door->Views().end());
    UpdateLayer(_maxLayer);
    UpdateOverlap(targets.front()->Overlap());
}

void GeneratorBlockerView::UpdateLayer(int layer) {
    GeneratorViewBase::UpdateLayer(layer);
    SetSortingOrder(_conveyor, _conveyorLayer);
}

void GeneratorBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningEnd)
        PlayStart();
    else if (effect == EffectTypes::Regular)
        _door->PlayTap();
}

Task<> GeneratorBlockerView::PlayStart() {
    co_await Delay(RandomIn(0, 0.5f), Ct());
    // The stack may have been used up during the random wait.
    if (_disposed)
        co_return;
    ShuffleEffect(true);
    if (!IsOverlapped(_chip))
        UpdateCounter(Count(Stack()));
    BringOut([this](Handle<IChip> chip) { return Deliver(std::move(chip)); });
}

void GeneratorBlockerView::UpdateCounter(int count) {
    // With 5 tiles at first, 5 plays the first animation, 4 to 1 the base one and 0 the last.
    AnimateCounter(count, count == 0 ? _counterLast : count == _initialCount ? _counterFirst : _counterBase);
}

void GeneratorBlockerView::ShuffleEffect(bool state) {
    RideOnStack(!state);
    const Vec3 place = state ? _conveyorHome : Vec3(0, 0, _conveyorHome.z);
    Tweens::LocalMove(_conveyor, place, _conveyorTime).SetEase(_conveyorCurve);
}

void GeneratorBlockerView::BlockedAnimation(Handle<IChip> chip) {
    BlockerViewBase::BlockedAnimation(chip);
    _door->PlayTap();
}

Task<> GeneratorBlockerView::BreakApart() {
    co_await _door->DestroyAnimation();
    Ct().ThrowIfCancelled();
    _door->ForceClose();
    co_await Demolish(_maxLayer);
}

}
