/*
 * Keeps a tile's state and passes each change on to its renderer, hover effect, trail and
 * transition, then to its listeners. RemoveFromField and MoveToField are counterparts: one makes
 * the tile inert and uncovered, the other makes it playable again and waits for its flight.
 * DestroyCard ends the tile's use and hands the object to its pool, and ResetState turns it back
 * into a blank tile.
 */
#include "puzzle/chip/chip_manager.h"

#include "core/pools/pool_behavior.h"
#include "core/sound/sound_service.h"
#include "engine/render/line_renderer.h"
#include "puzzle/api/chip_types.h"
#include "puzzle/chip/chip_parts.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/chip/feedback_effects.h"
#include "puzzle/effects/chip_effect.h"

namespace Mahjong::Chip {

REGISTER_TYPE(ChipManager, OPERATION(HoverEnter), OPERATION(HoverExit), OPERATION(Click));

// The children present now count as the tile's own; DropAttachments later sends away whatever else
// it finds.
void ChipManager::WhenCreated() {
    for (const Ref<Node>& part : GetNode().Children())
        _ownParts.emplace_back(part);
}

void ChipManager::PlaceOnLayer(int layer) {
    _layer = layer;
    SetLayer(layer);
}

// Leaves _layer alone, which is how HoverExit finds its way back: a tile of layer 5 is drawn at 5
// plus HOLING while pressed, then at 5 again.
void ChipManager::SetLayer(int layer) {
    _renderer->SetLayer(layer);
    OnLayerChanged.Invoke(layer);
}

void ChipManager::SetPosition(Vec2 position) {
    GetNode().SetPosition(Vec3(position, 0));
    // A tile that is put somewhere has not travelled there.
    _trail->Clear();
}

// A refused change is not remembered, so the cover has to be set again once the press or the lock
// is over.
void ChipManager::SetOverlap(bool overlap) {
    if (overlap == _overlap || OverlapDisabled || _movingHover)
        return;
    _overlap = overlap;
    SetFakeOverlap(overlap);
}

void ChipManager::SetFakeOverlap(bool overlap) {
    _renderer->SetOverlap(overlap);
    OnOverlapChanged.Invoke(overlap);
}

void ChipManager::SetOnField(bool onField) {
    _onField = onField;
    _renderer->OnFieldChanged.Invoke(onField);
    OnFieldChanged.Invoke(this);
}

void ChipManager::SetInteractable(bool interactable) {
    _interactable = interactable;
    HoverExit();
}

bool ChipManager::TrailEnabled() const {
    return _trail->Emitting;
}

void ChipManager::SetTrailEnabled(bool enabled) {
    _trail->Emitting = enabled;
}

void ChipManager::SetAssignedType(const std::optional<API::AssignedType>& type) {
    if (!type)
        return;
    Type = type->Type;
    _assignedGuid = type->AssignedGUID;
}

void ChipManager::SetType(const Ref<ChipTypeSO>& type) {
    if (!type)
        return;
    ProxyType = type->name;
    _renderer->ChangeType(type);
    OnTypeChanged.Invoke(type);
}

void ChipManager::ClearType() {
    Type.clear();
    OnTypeChanged.Invoke(nullptr);
}

Task<> ChipManager::MoveToField(Vec2 position) {
    const Handle<IChip> self = this;
    // Comes first because the HoverExit inside it clears a _movingHover left from an earlier
    // press, which would make SetOverlap refuse.
    SetInteractable(true);
    RootPosition = position;
    IgnoreOverlap = false;
    SetOnField(true);
    _transition->MoveDiscard(position);
    // The lambda holds a handle instead of this: when the tile goes back to its pool the handle
    // turns false and the wait ends.
    co_await WaitWhile([self] { return self && self->Transition().IsMove(); });
}

void ChipManager::RemoveFromField() {
    SetInteractable(false);
    IgnoreOverlap = true;
    SetOnField(false);
    // With _interactable already false, the tile's own HoverExit returns at once, so the effect is
    // ended directly.
    _hoverEffect->HoverExit();
}

void ChipManager::CollectedActions() {
    if (_lastThreeBehaviour)
        _lastThreeBehaviour->Remove();
}

void ChipManager::DestroyCard(DestroyArgs args) {
    // A listener of OnDestroyed that destroys the tile again stops here, so the object is returned
    // once.
    if (std::exchange(_disposed, true))
        return;
    // Listeners run before the return to the pool, while position, layer and type can still be
    // read.
    OnDestroyed.Invoke(this);
    CollectedActions();
    _renderer->UniqueSkeletonDestroyAnimation(args.Number, args.AddDelay);
    Core::PoolSystem::TryReturn(GetNode(), true);
}

void ChipManager::HoverEnter() {
    if (!_interactable)
        return;
    if (!HoverDisabled) {
        SetLayer(_layer + MahjongConst::Layers::HOLING);
        _hoverEffect->HoverEnter();
    }
    _movingHover = true;
    OnHoverEffect.Invoke(true);
}

void ChipManager::HoverExit() {
    if (!_interactable)
        return;
    if (!HoverDisabled) {
        SetLayer(_layer);
        _hoverEffect->HoverExit();
    }
    _movingHover = false;
    OnHoverEffect.Invoke(false);
}

void ChipManager::Click() {
    if (Overlap() || !_interactable)
        return;
    if (!IsBlocked && _onField)
        _soundService->PlaySound(Core::SoundSystem::GameSoundType::TapChip);
    OnClick.Invoke({this, IsBlocked});
}

// Fields are written directly rather than through the setters, so a reset announces no change of
// field, cover or type.
void ChipManager::ResetState() {
    _transition->Interrupt();
    ForgetListeners();
    DropAttachments();

    _layer = 0;
    _overlap = _movingHover = _disposed = false;
    _onField = _interactable = true;
    IsBlocked = OverlapDisabled = IgnoreOverlap = HoverDisabled = false;
    Type.clear();
    ProxyType.clear();
    _assignedGuid.clear();
    Guid = CardGUID::Empty();
    RootPosition = {};

    _trail->Emitting = true;
    _trail->Clear();
    GetNode().SetLocalPosition(Vec3(0));
    GetNode().SetLocalScale(1);
    GetNode().SetLocalRotation(Vec3(0));
}

void ChipManager::ForgetListeners() {
    for (EventBase* event :
         std::initializer_list<EventBase*>{&OnTypeChanged, &OnOverlapChanged, &OnFieldChanged, &OnLayerChanged,
                                           &OnHoverEffect, &OnDestroyed, &OnClick, &_transition->OnMove})
        event->Clear();
}

void ChipManager::DropAttachments() {
    // Walks over a copy, since returning a child may take it out of the node's list during the
    // loop.
    for (const Ref<Node>& child : std::vector(GetNode().Children())) {
        if (!Contains(_ownParts, child.Get()))
            Core::PoolSystem::TryReturn(child);
    }
}

}
