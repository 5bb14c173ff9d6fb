/*
 * Decides when blockers with hit points are hit and when they are destroyed. One controller hits
 * whatever is in sight on every move, the other hits blockers beside a tile that goes, using the
 * neighbour lists kept by the locator. Some of the work waits in coroutines, so the set of
 * blockers may change before it resumes.
 */
#include "puzzle/mechanics/blockers/damage_controllers.h"

namespace Mahjong::Mechanics {

namespace {

constexpr int DamageDelayFrames = 3;
constexpr float RocketDelay = 0.15f;
constexpr float BombDelay = 0.2f;
constexpr float NeighbourBombDelay = 0.15f;

int CountOnField(const ChipList& chips) {
    return static_cast<int>(std::ranges::count_if(chips, [](const Handle<IChip>& chip) { return IsOnField(chip); }));
}

}

void HitPointsController::Hit(const Ref<DamageBlocker>& blocker) {
    if (blocker->GetDamage())
        Destroy(blocker, DestroyModes::Animated);
}

void DamageBlockerController::OnChipTakenByBomb(const ChipInfo& chip) {
    DestroyLater(BombDelay, {chip}, DestroyModes::Animated);
}

void DamageBlockerController::HandleFireworksStart(const std::vector<ChipInfo>& chips) {
    DestroyLater(RocketDelay, chips, DestroyModes::Instant);
}

Task<> DamageBlockerController::DamageAllVisible() {
    // Listed before the move is carried out, so the blocker that it uncovers is spared.
    std::vector<Ref<DamageBlocker>> visible = Blockers();
    std::erase_if(visible, [](const Ref<DamageBlocker>& blocker) {
        return !IsOnField(blocker->Target()) || IsOverlapped(blocker->Target());
    });
    co_await DelayFrames(DamageDelayFrames);
    for (const Ref<DamageBlocker>& blocker : visible) {
        // The refs keep the blockers alive across the wait, but one may have been removed
        // meanwhile, so only those still registered are hit.
        if (_blockersLocator->Holds(blocker))
            Hit(blocker);
    }
}

void NeighbourBlockerController::OnChipPreDestroyed(const ChipInfo& chip) {
    HitPointsController::OnChipPreDestroyed(chip);
    DamageByBomb(chip);
}

void NeighbourBlockerController::OnBoosterEnded(BoosterType) {
    // Until this point a tile that the booster took may still count as a neighbour. Now the static
    // lists shrink to the tiles that remain.
    for (const Ref<DamageBlocker>& blocker : Blockers())
        _blockersLocator->UpdateStaticNeighbours(blocker->Target());
}

ChipList NeighbourBlockerController::NeighboursOf(const IBlocker& blocker) const {
    // An empty list makes both damage methods skip the blocker before they read its target's
    // layer.
    if (IsNull(blocker.Target()))
        return {};
    ChipList neighbours = _blockersLocator->GetStaticNeighbours(blocker.Target());
    std::erase_if(neighbours, [](const Handle<IChip>& chip) { return IsNull(chip); });
    return neighbours;
}

void NeighbourBlockerController::Damage(const ChipInfo& chip) {
    for (const Ref<DamageBlocker>& blocker : Blockers()) {
        const ChipList neighbours = NeighboursOf(*blocker);
        if (!IsOnField(chip.Chip) || !Contains(neighbours, chip.Chip))
            continue;
        const bool sameLayer = chip.Chip->Layer() == blocker->Target()->Layer();
        // The departing tile is still on the field and is counted. A covered blocker with 2 hit
        // points is thus hit from another layer when 2 neighbours are left, but not when 3 are.
        if (sameLayer || !IsOverlapped(blocker->Target()) || CountOnField(neighbours) <= blocker->Hp())
            Hit(blocker);
    }
}

void NeighbourBlockerController::DamageByBomb(const ChipInfo& chip) {
    for (const Ref<DamageBlocker>& blocker : Blockers()) {
        ChipList neighbours = NeighboursOf(*blocker);
        if (!Contains(neighbours, chip.Chip))
            continue;
        std::erase(neighbours, chip.Chip);
        // The tile has been taken out of the list, so `<` gives the same limit as `<=` in Damage.
        // Lying open does not count here.
        if (chip.Layer == blocker->Target()->Layer() || CountOnField(neighbours) < blocker->Hp())
            Hit(blocker);
    }
}

// The info is taken by value because the coroutine outlives the caller's argument.
Task<> NeighbourBlockerController::FollowBomb(ChipInfo chip, float delay) {
    co_await Delay(delay);
    DamageByBomb(chip);
    co_await Delay(NeighbourBombDelay);
    for (const Ref<DamageBlocker>& blocker : Blockers()) {
        // The blocker on the bombed tile itself goes whatever hit points it has left.
        if (blocker->Target() == chip.Chip)
            Destroy(blocker, DestroyModes::Animated);
    }
}

}
