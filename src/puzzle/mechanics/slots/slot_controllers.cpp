/*
 * Keeps creatures on the slot row and collects those whose tiles leave. Removals from triplets,
 * bombs, fireworks and returning boosters meet in CollectUnder, which collects the hit creatures,
 * then tries to refill the row and otherwise lets the remaining ones move. The subclasses decide
 * which slots get creatures and when. Points must be set before Initialize, which creates the
 * slots, and Spawn comes after that.
 */
#include "puzzle/mechanics/slots/slot_controllers.h"

#include "puzzle/field/field_manager.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

namespace {

/// How near to a slot's centre a tile must lie for the creature on the rim to stand in its face.
constexpr Vec2 CreatureReach{1, 2.4f};

/// Tiles seldom reach the last slots, so creatures seldom come there.
int DrawWeight(int position) {
    // Positions 0 to 4 weigh 3, position 5 weighs 2, and from 6 on the weight is 1, so no slot is
    // ruled out.
    return std::clamp(7 - position, 1, 3);
}

}

bool SlotControllerBase::Active() const {
    const Ref<IField> field = _fieldManager->Field();
    // With no field or an empty one nothing respawns. A row emptied by the last tiles is filled
    // when a later stage spawns.
    return field && !field->Chips().empty();
}

bool SlotControllerBase::Busy() const {
    return std::ranges::any_of(_slots, [](const Ref<IMechanicSlot>& slot) { return slot->Busy(); });
}

MechanicSlots SlotControllerBase::Occupied() const {
    // A filtered copy, still from left to right. Callers can change Free while they loop over it.
    MechanicSlots occupied = _slots;
    std::erase_if(occupied, [](const Ref<IMechanicSlot>& slot) { return slot->Free; });
    return occupied;
}

void SlotControllerBase::Initialize(int count) {
    _count = count;
    Create();
}

IMechanicSlot& SlotControllerBase::CreateSlot(int index) {
    // Slots are appended in order of index, so an index is also the place in the list.
    IMechanicSlot& slot = *_slots.emplace_back(_factory->Create(index, Mechanic, Points().at(index)));
    slot.Initialize();
    return slot;
}

void SlotControllerBase::Spawn(int stage, CancellationToken ct) {
    if (stage == 0)
        InitialSpawn(std::move(ct));
    else
        TryRespawn();
}

Task<> SlotControllerBase::InitialSpawn(CancellationToken ct) {
    TryRespawn();
    return {};
}

void SlotControllerBase::OnBoosterStart(BoosterType booster) {
    for (const Ref<IMechanicSlot>& slot : _slots)
        slot->BoosterStarted(booster);
}

void SlotControllerBase::OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) {
    for (const Ref<IMechanicSlot>& slot : _slots)
        slot->BoosterEnded(BoosterType::Bomb);
}

void SlotControllerBase::OnShuffleEffect(int state) {
    if (state != Effects::ShuffleState::Landing)
        return;
    for (const Ref<IMechanicSlot>& slot : Occupied())
        slot->BoosterEnded(BoosterType::Shuffle);
}

void SlotControllerBase::OnOverlapExecuted() {
    const ChipList chips = GetFieldChips(*_fieldManager->Field());
    for (const Ref<IMechanicSlot>& slot : _slots) {
        // The rectangle takes the full size, twice the reach: a tile up to 1 to either side and
        // 2.4 above or below the slot's centre counts.
        const Rect reach = Rect::FromCenter(Vec2(slot->Point()->Position()), 2.f * CreatureReach);
        slot->SetCrowded(
            std::ranges::any_of(chips, [&](const Handle<IChip>& chip) { return reach.Contains(chip->RootPosition); }));
    }
}

void SlotControllerBase::BoosterRemove(const std::vector<ChipInfo>& chips, BoosterType booster) {
    for (const Ref<IMechanicSlot>& slot : CollectUnder(chips))
        slot->BoosterEnded(booster);
}

MechanicSlots SlotControllerBase::CollectUnder(const std::vector<ChipInfo>& chips) {
    // Counts the collected creatures only: if slots 1 and 4 are hit, they get orders 0 and 1.
    int order = 0;
    for (const Ref<IMechanicSlot>& slot : Occupied()) {
        if (std::ranges::any_of(chips, [&slot](const ChipInfo& chip) { return chip.Index == slot->Index(); }))
            Collect(*slot, order++);
    }
    // The empty answer keeps BoosterRemove from telling newcomers about the end of a booster that
    // they never saw start.
    if (TryRespawn())
        return {};
    MoveSlots();
    return Occupied();
}

void SlotControllerBase::Collect(IMechanicSlot& slot, int order) {
    slot.Collect(order);
    CountOne();
}

void SlotControllerBase::Dispose() {
    for (const Ref<IMechanicSlot>& slot : std::exchange(_slots, {}))
        slot->Dispose();
    _count = 0;
    CollectController::Dispose();
}

void SimpleSlotsController::Create() {
    for (int index = 0; index < Count(); ++index)
        CreateSlot(index);
}

IMechanicSlot& SimpleSlotsController::AddEmptySlot() {
    // Raises the count first, so a row of 5 becomes 6 and the new slot gets index 5.
    SlotControllerBase::AddSlot();
    return CreateSlot(Count() - 1);
}

bool SimpleSlotsController::TryRespawnInternal() {
    if (!Occupied().empty())
        return false;
    for (const Ref<IMechanicSlot>& slot : Slots())
        slot->Spawn();
    return true;
}

Task<> CountSlotController::InitialSpawn(CancellationToken ct) {
    co_await Delay(InitialSpawnDelay, ct);
    // Starts just left of the middle: with 7 slots and 3 creatures it fills 2, 3 and 4. With a
    // single slot the limits leave slot 0 alone.
    const int start = std::max(Count() / 2 - 1, 0);
    for (int index = start; index < std::min(start + _slotsCount, Count()); ++index)
        Slots()[index]->Spawn();
}

bool CountSlotController::TryRespawnInternal() {
    if (!Occupied().empty())
        return false;
    // One lot for each unit of weight: 7 slots give 18 lots, 3 of them for slot 0, which makes its
    // chance 1 in 6 on the first draw.
    std::vector<int> lots;
    for (int position = 0; position < Count(); ++position)
        lots.insert(lots.end(), DrawWeight(position), position);
    for (int drawn = 0; drawn < _slotsCount && !lots.empty(); ++drawn) {
        const int position = Random::Shared().Pick(lots);
        Slots()[position]->Spawn();
        // Removes all lots of the drawn slot, so it can't be drawn twice. A row shorter than
        // _slotsCount simply runs out of lots.
        std::erase(lots, position);
    }
    return true;
}

Task<> MoveLeftSlotsController::InitialSpawn(CancellationToken ct) {
    co_await Delay(InitialSpawnDelay, ct);
    TryRespawn();
}

void MoveLeftSlotsController::MoveSlots() {
    // Closes the gaps without changing the order: creatures on 0, 2 and 3 end on 0, 1 and 2. The
    // target is never to the right of the source, so it is the same slot or one already free.
    int next = 0;
    for (const Ref<IMechanicSlot>& from : Occupied()) {
        const Ref<IMechanicSlot>& to = Slots()[next++];
        if (to == from)
            continue;
        to->SetView(from->View());
        to->Free = false;
        // Must follow the handover. If slot 2 kept its handle after giving its creature to slot 1,
        // the next SetView on slot 2 would dispose that creature.
        from->ClearView();
        from->Free = true;
    }
}

}
