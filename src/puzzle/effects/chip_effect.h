#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Effects {

/// A tile's flight to its place when a stage opens.
class ChipEffect : public Component {
public:
    /// `action` runs once, when the flight ends or is cancelled.
    void PlayStartEffect(float moveTime, float delay, Callback<> action, CancellationToken ct);
    void MoveChip(IChip& chip, float moveTime, float delay, Callback<> action, CancellationToken ct);

private:
    Curve spawnAnimationCurve;
    FIELDS(spawnAnimationCurve);
};

}
