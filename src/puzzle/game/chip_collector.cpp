/*
 * Runs the slot row by keeping a model of the hand, which changes at once, beside a picture that
 * catches up through animations. A tile enters through AddChip, which puts it into the stack,
 * hands its flight to the choreographer and then looks for a triplet. A found triplet is reported
 * immediately; its collapse comes back later through the choreographer's event. Tiles leave by way
 * of the field manager's removal event, which ends in DetachFromHand.
 */
#include "puzzle/game/chip_collector.h"

#include "core/sound/sound_service.h"
#include "puzzle/effects/taptic_effect.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_stack.h"
#include "puzzle/game/choreographer.h"
#include "puzzle/mechanics/slots_mechanic.h"

namespace Mahjong::Game {

// Points() reads _slotsView, which is declared before _choreographer and is therefore ready here.
// Keep that order of the fields.
ChipCollector::ChipCollector() : _choreographer(New<Choreographer>(Points())), _chipStack(New<ChipStack>()) {
    _choreographer->OnTripletCollapsed.Subscribe(this, &ChipCollector::AnnounceCollapse);
    _fieldManager->OnChipRemoved.Subscribe(this, &ChipCollector::DetachFromHand);

    _slotHandlers = {_slotsView.Get(), _chipStack, _mechanicSlots.Get()};
    for (const Handle<ISlots>& handler : _slotHandlers)
        handler->SetPoints(Points());
}

const ChipList& ChipCollector::Hand() const {
    return _chipStack->Hand();
}

int ChipCollector::AvailableSlotsCount() const {
    return _chipStack->AvailableCount();
}

bool ChipCollector::MoveStateCheck() const {
    return _choreographer->HasPlayingAnimations();
}

void ChipCollector::AddForce(ChipList chips, Ref<ICollectAnimation> externalAnimation) {
    for (const Handle<IChip>& chip : chips)
        AddChip(chip, externalAnimation, true);
    // Called once after the loop with the whole list, including tiles that AddChip refused.
    _fieldManager->CallPicked(chips);
}

void ChipCollector::AddChip(Handle<IChip> chip, Ref<ICollectAnimation> externalAnimation, bool force) {
    const Ref<ICollectAnimation> animation =
        externalAnimation ? externalAnimation : Ref<ICollectAnimation>(Make<EmptyAnimation>());
    // With `force` one slot is lent: a row of 5 that holds 5 has 0 free, and 0 + 1 lets one more
    // in. At 6 tiles the count is -1, and even a forced tile is refused.
    if (!_chipStack->HasFree(force ? 1 : 0) || _chipStack->Contain(chip))
        return animation->Cancel();

    OnPreChipAdded.Invoke(chip);
    // Insert adds the slot's index to the tile's present layer, so the base layer has to be set
    // before it.
    chip->PlaceOnLayer(Choreographer::COLLECTOR_LAYER);
    chip->RemoveFromField();
    chip->CollectedActions();
    _choreographer->ScheduleInsert(chip, animation, _chipStack->Insert(chip));
    _vibrate->VibrateLight();

    // The search needs the new tile in the stack already. That tile is the trigger, so the triplet
    // collapses when it lands.
    if (const std::optional<ChipTriplet> triplet = _chipStack->FindTriplet())
        TakeTriplet(*triplet, chip);
    OnChipsChanged.Invoke(AvailableSlotsCount());
    OnChipAdded.Invoke(chip);
}

void ChipCollector::TakeTriplet(const ChipTriplet& triplet, const Handle<IChip>& trigger) {
    // The collapse must be scheduled before the tiles are removed. Removal leads to Forget, which
    // spares only tiles of a scheduled triplet; the other way round it would stop them and drop
    // them from the picture.
    _choreographer->ScheduleCollapse(triplet, trigger);
    for (const ChipInfo& item : triplet.Items)
        _fieldManager->RemoveChip(item.Chip);
    OnTripletFound.Invoke(triplet);
}

void ChipCollector::AnnounceCollapse(const ChipTriplet& triplet) {
    Effects::TapticEffect::CrashVibration(_vibrate.Get());
    _soundService->PlaySound(Core::SoundSystem::GameSoundType::DestroyChips);
    OnTripletCollapse.Invoke(triplet);
}

void ChipCollector::ExternalTriplet(const ChipList& chips) {
    // The three tiles must be neighbours in the list; otherwise nothing is reported. The hand and
    // the picture stay as they are.
    if (const std::optional<ChipTriplet> triplet = ChipStack::FindTriplet(chips))
        OnTripletFound.Invoke(*triplet);
}

void ChipCollector::DetachFromHand(Handle<IChip> chip) {
    _chipStack->TryRemove(chip);
    _choreographer->Forget(chip);
    // Both events go out even if the tile was not in the hand.
    OnChipsChanged.Invoke(AvailableSlotsCount());
    OnChipReturned.Invoke(chip);
}

std::optional<ChipInfo> ChipCollector::GetLastAdded() const {
    // The index is the place in the picture, which still counts triplets that wait to collapse.
    // With such a triplet in slots 0 to 2 and one newer tile, the answer is 3, though the tile is
    // at 0 in the hand.
    if (const Handle<IChip> chip = _chipStack->GetLastAdded())
        return ChipInfo(chip, _choreographer->GetIndex(chip));
    return {};
}

std::vector<ChipInfo> ChipCollector::GetLastInHand(int count) const {
    return _chipStack->GetLastInHand(count);
}

void ChipCollector::Initialize(int count) {
    _count = count;
    for (const Handle<ISlots>& handler : _slotHandlers)
        handler->Initialize(count);
}

void ChipCollector::AddSlot() {
    ++_count;
    for (const Handle<ISlots>& handler : _slotHandlers)
        handler->AddSlot();
    // Comes after the handlers, so that the tiles take the points as the handlers leave them.
    RebindChips();
    OnSizeChanged.Invoke(_count);
}

void ChipCollector::RemoveSlot() {
    --_count;
    // No tile is evicted. If the hand is now larger than the row, the number of free slots turns
    // negative.
    for (const Handle<ISlots>& handler : _slotHandlers)
        handler->RemoveSlot();
    RebindChips();
    OnSizeChanged.Invoke(_count);
}

void ChipCollector::RebindChips() {
    int index = 0;
    for (const Handle<IChip>& chip : Hand())
        chip->SetPosition(SlotPosition(Points(), index++));
}

}
