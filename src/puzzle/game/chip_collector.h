#pragma once

#include "puzzle/chip/collect_animation.h"
#include "puzzle/game/chip_info.h"
#include "puzzle/game/slots.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Mahjong::Field {
class IFieldManager;
}
namespace Mahjong::Mechanics {
class ISlotsMechanic;
}

namespace Mahjong::Game {

class ChipStack;
class Choreographer;

/// The slot row. Its model runs ahead of its picture: a triplet leaves the hand at once, while its tiles still fly.
class IChipCollector : public virtual Object {
public:
    Event<ChipTriplet> OnTripletFound;
    /// The triplet's tiles have vanished. Only their snapshots can still be read.
    Event<ChipTriplet> OnTripletCollapse;
    Event<Handle<IChip>> OnChipAdded;
    Event<Handle<IChip>> OnPreChipAdded;
    /// A tile left the hand, in a triplet or by a booster.
    Event<Handle<IChip>> OnChipReturned;
    /// With the number of free slots.
    Event<int> OnChipsChanged;

    /// In slot order.
    virtual const ChipList& Hand() const = 0;
    virtual bool HasFree() const = 0;
    virtual int AvailableSlotsCount() const = 0;
    /// Once a session: the row keeps its tiles and its size from stage to stage.
    virtual void Initialize() = 0;

    /// Adds the tiles, one of them beyond the row's size if need be, and reports them as the turn's move.
    virtual void AddForce(ChipList chips, Ref<ICollectAnimation> externalAnimation = {}) = 0;
    /// A tile that does not fit, or is in the row already, is refused: its animation is cancelled.
    virtual void AddChip(Handle<IChip> chip, Ref<ICollectAnimation> externalAnimation = {}, bool force = false) = 0;
    /// Whether any of the row's tiles is still on its way.
    virtual bool MoveStateCheck() const = 0;
    /// Reports a triplet that was taken outside the row. It is found, but never collapses.
    virtual void ExternalTriplet(const ChipList& chips) = 0;
    virtual void DetachFromHand(Handle<IChip> chip) = 0;

    virtual std::optional<ChipInfo> GetLastAdded() const = 0;
    /// Left to right.
    virtual std::vector<ChipInfo> GetLastInHand(int count) const = 0;
};

class ChipCollector : public IChipCollector, public ISlotsHandler {
public:
    ChipCollector();

    const ChipList& Hand() const override;
    bool HasFree() const override { return AvailableSlotsCount() > 0; }
    int AvailableSlotsCount() const override;
    void Initialize() override { Initialize(DEFAULT); }
    void AddForce(ChipList chips, Ref<ICollectAnimation> externalAnimation = {}) override;
    void AddChip(Handle<IChip> chip, Ref<ICollectAnimation> externalAnimation = {}, bool force = false) override;
    bool MoveStateCheck() const override;
    void ExternalTriplet(const ChipList& chips) override;
    void DetachFromHand(Handle<IChip> chip) override;
    std::optional<ChipInfo> GetLastAdded() const override;
    std::vector<ChipInfo> GetLastInHand(int count) const override;

    const SlotPoints& Points() const override { return _slotsView->Points(); }
    void SetPoints(const SlotPoints& points) override { _slotsView->SetPoints(points); }
    int Count() const override { return _count; }
    void Initialize(int count) override;
    void AddSlot() override;
    void RemoveSlot() override;

private:
    void TakeTriplet(const ChipTriplet& triplet, const Handle<IChip>& trigger);
    void AnnounceCollapse(const ChipTriplet& triplet);
    void RebindChips();

    Inject<Field::IFieldManager> _fieldManager;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<ISlotsView> _slotsView;
    Inject<Mechanics::ISlotsMechanic> _mechanicSlots;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    Ref<Choreographer> _choreographer;
    Ref<ChipStack> _chipStack;
    std::vector<Handle<ISlots>> _slotHandlers;
    int _count = 0;
};

}

namespace Mahjong {
using Game::IChipCollector;
}
