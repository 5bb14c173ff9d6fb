/*
 * Declares the component that implements IChip for a pooled tile. Its own state lies in plain
 * fields, while look, hover, flight and trail belong to the parts listed in FIELDS. Getters mostly
 * read that state, setters also tell the parts and listeners, and ResetState restores the defaults
 * written here, so a new state field needs a line there too.
 */
#pragma once

#include "core/pools/reset.h"
#include "engine/scene/component.h"
#include "puzzle/chip/chip.h"

namespace Pelagrin {
class TrailRenderer;
}

namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}

namespace Mahjong::Chip {

class ChipRenderer;
class HoverEffect;
class LastThreeBehaviour;

/// The tile itself, on the root of its pooled object.
class ChipManager : public Component, public IChip, public Core::PoolSystem::IReset {
public:
    int Layer() const override { return _layer; }
    void PlaceOnLayer(int layer) override;
    void SetLayer(int layer) override;
    Vec2 Position() const override { return GetNode().Position(); }
    void SetPosition(Vec2 position) override;
    // IgnoreOverlap hides the stored flag without clearing it: once it is switched off, the last
    // cover set counts again.
    bool Overlap() const override { return _overlap && !IgnoreOverlap; }
    void SetOverlap(bool overlap) override;
    void SetFakeOverlap(bool overlap) override;
    bool OnField() const override { return _onField; }
    void SetOnField(bool onField) override;
    bool Interactable() const override { return _interactable; }
    void SetInteractable(bool interactable) override;
    bool TrailEnabled() const override;
    void SetTrailEnabled(bool enabled) override;
    API::AssignedType AssignedType() const override { return {_assignedGuid, Type}; }
    void SetAssignedType(const std::optional<API::AssignedType>& type) override;
    // Follows the tile in flight, unlike RootPosition. A 2 by 2 shape without offset at (5, 3)
    // gives a rectangle that starts at (4, 2).
    Rect Shape() const override { return _shape.GetRect(Position()); }
    Chip::ChipShape ChipShape() const override { return _shape; }
    Node& Root() const override { return GetNode(); }
    Handle<Effects::ChipEffect> Effect() const override { return _effect; }
    ITransition& Transition() const override { return *_transition; }
    bool Disposed() const override { return _disposed; }

    void SetType(const Ref<ChipTypeSO>& type) override;
    void ClearType() override;
    Task<> MoveToField(Vec2 position) override;
    void RemoveFromField() override;
    void CollectedActions() override;
    void DestroyCard(DestroyArgs args) override;

    void HoverEnter();
    void HoverExit() override;
    void Click();

    void ResetState() override;

private:
    void WhenCreated() override;
    void ForgetListeners();
    void DropAttachments();

    Chip::ChipShape _shape;
    Handle<ITransition> _transition;
    Handle<ChipRenderer> _renderer;
    Handle<LastThreeBehaviour> _lastThreeBehaviour;
    Handle<HoverEffect> _hoverEffect;
    Handle<TrailRenderer> _trail;
    Handle<Effects::ChipEffect> _effect;
    FIELDS(_shape, _transition, _renderer, _lastThreeBehaviour, _hoverEffect, _trail, _effect);

    Inject<Core::SoundSystem::ISoundService> _soundService;
    /// The children that the template gave the tile, as opposed to those that a stage hung on it.
    std::vector<Handle<Node>> _ownParts;
    // Set together with Type by SetAssignedType; ClearType empties Type but leaves this.
    std::string _assignedGuid;
    // The layer the tile belongs to, which may differ from the order it is drawn at.
    int _layer = 0;
    bool _overlap = false;
    bool _onField = true;
    // While false, HoverEnter, HoverExit and Click do nothing.
    bool _interactable = true;
    // True from HoverEnter to HoverExit; the covered state is frozen meanwhile.
    bool _movingHover = false;
    // Set by DestroyCard and cleared by ResetState alone.
    bool _disposed = false;
};

}
