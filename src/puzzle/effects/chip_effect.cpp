/*
 * Flies a tile from wherever its root stands to its `RootPosition`, after a delay and along the
 * configured curve.
 */
#include "puzzle/effects/chip_effect.h"

#include "engine/tween/tween.h"

namespace Mahjong::Effects {

REGISTER_TYPE(ChipEffect);

void ChipEffect::PlayStartEffect(float moveTime, float delay, Callback<> action, CancellationToken ct) {
    MoveChip(*GetComponent<IChip>(), moveTime, delay, std::move(action), std::move(ct));
}

void ChipEffect::MoveChip(IChip& chip, float moveTime, float delay, Callback<> action, CancellationToken ct) {
    Tweens::Move(chip.Root(), Vec3(chip.RootPosition, 0), moveTime)
        .SetDelay(delay)
        .SetEase(spawnAnimationCurve)
        .OnKill(std::move(action))
        .Wait(std::move(ct));
}

}
