/*
 * Turns one hook call into the same call on a whole list of reactions. Each override hands `Tell`
 * a pointer to the interface member it overrides, together with its own arguments, and `Tell`
 * invokes it on the reactions one after another. The only state is the public list, which may
 * change between calls or in the middle of one.
 */
#include "puzzle/mechanics/hook_composites.h"

namespace Mahjong::Mechanics {

// A call through a member pointer is still virtual, so a reaction that is itself a composite
// passes it on to its own list. The arguments go by const reference, so each reaction gets the
// same values and none can use them up for the next. The body stands here, so other source files
// cannot instantiate it.
template <class Operation, class... Args>
void MahjongHookTransient::Tell(Operation operation, const Args&... args) const {
    // Walks a copy, because a reaction may change `Reactions` while it is being told, and a
    // reallocation or a clear would break a loop over the list itself. With A and B listed, if A
    // adds C, this call reaches A and B, and C first hears the next one.
    for (const Ref<IMahjongHook>& reaction : ReactionList(Reactions))
        std::invoke(operation, *reaction, args...);
}

void MahjongHookTransient::Initialize(const InitializeData& data) {
    Tell(&IMahjongHook::Initialize, data);
}

void MahjongHookTransient::OnBlockedClick(const Handle<IChip>& chip) {
    Tell(&IMahjongHook::OnBlockedClick, chip);
}

void MahjongHookTransient::OnTripletFound(const ChipTriplet& triplet) {
    Tell(&IMahjongHook::OnTripletFound, triplet);
}

void MahjongHookTransient::OnTripletCollapse(const ChipTriplet& triplet) {
    Tell(&IMahjongHook::OnTripletCollapse, triplet);
}

void MahjongHookTransient::OnChipPreRemovedFromField(const ChipInfo& chip) {
    Tell(&IMahjongHook::OnChipPreRemovedFromField, chip);
}

void MahjongHookTransient::OnChipLateRemovedFromField(const ChipInfo& chip) {
    Tell(&IMahjongHook::OnChipLateRemovedFromField, chip);
}

void MahjongHookTransient::OnChipReturnedToField(const ChipInfo& chip) {
    Tell(&IMahjongHook::OnChipReturnedToField, chip);
}

void MahjongHookTransient::OnChipPreDestroyed(const ChipInfo& chip) {
    Tell(&IMahjongHook::OnChipPreDestroyed, chip);
}

void MahjongHookTransient::SlotSizeChanged() {
    Tell(&IMahjongHook::SlotSizeChanged);
}

void MahjongHookTransient::OnActionPicked(ActionTypes action) {
    Tell(&IMahjongHook::OnActionPicked, action);
}

void MahjongHookTransient::OnActionStarted(ActionTypes action, const ActionPayload& payload) {
    Tell(&IMahjongHook::OnActionStarted, action, payload);
}

void MahjongHookTransient::OnActionEnded(ActionTypes action, const ActionPayload& payload) {
    Tell(&IMahjongHook::OnActionEnded, action, payload);
}

void MahjongHookTransient::OnBombStarted(const std::vector<ChipInfo>& chips) {
    Tell(&IMahjongHook::OnBombStarted, chips);
}

void MahjongHookTransient::OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) {
    Tell(&IMahjongHook::OnChipsBombDestroyed, chips);
}

void MahjongHookTransient::OnChipTakenByBomb(const ChipInfo& chip) {
    Tell(&IMahjongHook::OnChipTakenByBomb, chip);
}

void MahjongHookTransient::OnPreChipTakenByBomb(const ChipInfo& chip, float delay) {
    Tell(&IMahjongHook::OnPreChipTakenByBomb, chip, delay);
}

void MahjongHookTransient::OnBoosterStarted(BoosterType booster) {
    Tell(&IMahjongHook::OnBoosterStarted, booster);
}

void MahjongHookTransient::OnBoosterEnded(BoosterType booster) {
    Tell(&IMahjongHook::OnBoosterEnded, booster);
}

void MahjongHookTransient::OnGloveReturn(const ChipInfo& chipInfo) {
    Tell(&IMahjongHook::OnGloveReturn, chipInfo);
}

void MahjongHookTransient::OnBoomerangReturn(const std::vector<ChipInfo>& chips) {
    Tell(&IMahjongHook::OnBoomerangReturn, chips);
}

void MahjongHookTransient::OnShuffleEffect(int state) {
    Tell(&IMahjongHook::OnShuffleEffect, state);
}

void MahjongHookTransient::OnOverlapExecuted() {
    Tell(&IMahjongHook::OnOverlapExecuted);
}

void MahjongHookTransient::OnOpeningEffect(EffectTypes effect) {
    Tell(&IMahjongHook::OnOpeningEffect, effect);
}

void MahjongHookTransient::DisposeStage() {
    Tell(&IMahjongHook::DisposeStage);
}

// Leaves the list filled; emptying it is up to the owner or a derived class.
void MahjongHookTransient::Dispose() {
    Tell(&IMahjongHook::Dispose);
}

}
