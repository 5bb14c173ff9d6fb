#pragma once

#include "puzzle/effects/booster_effect.h"
#include "puzzle/effects/shuffle_state.h"

namespace Mahjong::Effects {

/// Whirls every tile on the field round a circle, and back to its own place.
class ShuffleEffect : public EffectController {
public:
    Event<int> OnShuffleEffect;

    /// Sets `completionSource` when the types may be dealt again.
    Task<> Shuffle(CompletionSource<bool> completionSource, CancellationToken ct);

    /// The quarter of the circle at which a tile from that direction enters: right, bottom, left, top.
    static int GetStartIndex(float angle);

private:
    Task<> ShuffleChips(ChipList chips, float speedRatio);
    std::vector<Vec3> FlightPath(Vec2 home) const;
    Vec2 GetPointOnCircle(float angle, float radius) const;

    /// The opening, the flight and the landing.
    std::vector<std::string> _animations;
    /// Tiles outside this circle round the node head for its edge first.
    float _radius = 1;
    FIELDS_AFTER(EffectController, _animations, _radius);
};

}
