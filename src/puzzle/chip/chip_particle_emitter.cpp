/*
 * Plays pooled effects at the tile's place, parented to the field's root so that they don't leave
 * with the tile.
 */
#include "puzzle/chip/chip_particle_emitter.h"

#include "core/pools/pool_system.h"
#include "engine/render/renderer.h"
#include "puzzle/field/mahjong_root.h"

namespace Mahjong::Chip {

namespace {

constexpr int AboveTheSlotRow = 111;

}

REGISTER_TYPE(ChipParticleEmitter);

void ChipParticleEmitter::WhenEnabled() {
    // Subscribed at each enabling, because ChipManager::ResetState clears the listeners of
    // OnDestroyed.
    _destroyed = GetComponent<IChip>()->OnDestroyed.Subscribe(this, [this] { Play(DEMOLISH_KEY, AboveTheSlotRow); });
}

void ChipParticleEmitter::PlayUndoDrop() {
    // One below the tile's layer, so the dust is drawn behind it.
    Play(UNDO_KEY, GetComponent<IChip>()->Layer() - 1);
}

void ChipParticleEmitter::Play(const char* key, int sortingOrder) {
    const Handle<Node> effect = _poolSystem->GetPool<Node>(key)->Rent(
        {.Parent = _root->Root(), .Rotation = 0, .Position = GetNode().Position()});
    if (!effect)
        return;
    for (const Handle<Renderer>& renderer : effect->GetComponentsInChildren<Renderer>(Search::All))
        renderer->SortingOrder = sortingOrder;
}

}
