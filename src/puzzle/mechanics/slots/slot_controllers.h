#pragma once

#include "puzzle/mechanics/slots/collect_controller.h"
#include "puzzle/mechanics/slots/mechanic_slot.h"

namespace Mahjong::Field {
class IFieldManager;
}

namespace Mahjong::Mechanics {

using MechanicSlots = std::vector<Ref<IMechanicSlot>>;

/// Keeps creatures on the slot row. One is collected when a tile leaves its slot, and new ones come when all have gone.
/// They carry over from stage to stage.
class SlotControllerBase : public CollectController {
public:
    using CollectController::CollectController;

    /// From the left.
    const MechanicSlots& Slots() const { return _slots; }

    using CollectController::Initialize;
    int Count() const override { return _count; }
    bool Busy() const override;
    void Initialize(int count) override;
    void AddSlot() override { ++_count; }
    void RemoveSlot() override { --_count; }
    void Spawn(int stage, CancellationToken ct) override;

    void OnBoosterStart(BoosterType booster) override;
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override;
    void OnGloveReturn(const ChipInfo& chip) override { BoosterRemove({chip}, BoosterType::Glove); }
    void OnBoomerangReturn(const std::vector<ChipInfo>& chips) override {
        BoosterRemove(chips, BoosterType::Boomerang);
    }
    void OnShuffleEffect(int state) override;
    void OnOverlapExecuted() override;
    void Dispose() override;

protected:
    /// For the mechanics whose first creatures let the opening begin without them.
    static constexpr float InitialSpawnDelay = 0.5f;

    virtual void Create() = 0;
    virtual bool TryRespawnInternal() = 0;
    virtual Task<> InitialSpawn(CancellationToken ct);
    /// After a removal that brought no new creatures.
    virtual void MoveSlots() {}

    bool TryRespawn() { return Active() && TryRespawnInternal(); }
    /// Appends an empty slot.
    IMechanicSlot& CreateSlot(int index);
    MechanicSlots Occupied() const;

private:
    bool Active() const;
    void Remove(const std::vector<ChipInfo>& chips) override { CollectUnder(chips); }
    void BoosterRemove(const std::vector<ChipInfo>& chips, BoosterType booster);
    /// Answers the slots whose creatures stayed.
    MechanicSlots CollectUnder(const std::vector<ChipInfo>& chips);
    void Collect(IMechanicSlot& slot, int order);

    Inject<ISlotFactory> _factory;
    Inject<Field::IFieldManager> _fieldManager;
    MechanicSlots _slots;
    int _count = 0;
};

/// A creature on every slot: frogs and owls.
class SimpleSlotsController : public SlotControllerBase {
public:
    using SlotControllerBase::SlotControllerBase;

    void AddSlot() override { AddEmptySlot().Spawn(); }

protected:
    void Create() override;
    bool TryRespawnInternal() override;
    IMechanicSlot& AddEmptySlot();
};

/// A few creatures at a time: first in the middle, then on slots drawn at random.
class CountSlotController : public SimpleSlotsController {
public:
    CountSlotController(CollectMechanics mechanic, Handle<UI::IMechanicCounter> counter, int slotsCount)
        : SimpleSlotsController(mechanic, std::move(counter)), _slotsCount(slotsCount) {}

    void AddSlot() override { AddEmptySlot(); }

private:
    Task<> InitialSpawn(CancellationToken ct) override;
    bool TryRespawnInternal() override;

    int _slotsCount;
};

class BubbleSlotController final : public CountSlotController {
public:
    static constexpr int BUBBLES_COUNT = 3;

    BubbleSlotController(CollectMechanics mechanic, Handle<UI::IMechanicCounter> counter)
        : CountSlotController(mechanic, std::move(counter), BUBBLES_COUNT) {}
};

class FlowerSlotController final : public CountSlotController {
public:
    static constexpr int FLOWERS_COUNT = 3;

    FlowerSlotController(CollectMechanics mechanic, Handle<UI::IMechanicCounter> counter)
        : CountSlotController(mechanic, std::move(counter), FLOWERS_COUNT) {}
};

/// The creatures that stay close up to the left. No live event uses it at present.
class MoveLeftSlotsController final : public SimpleSlotsController {
public:
    using SimpleSlotsController::SimpleSlotsController;

private:
    Task<> InitialSpawn(CancellationToken ct) override;
    void MoveSlots() override;
};

}
