#pragma once

#include "engine/particles/particle_system.h"
#include "engine/tween/curve.h"
#include "puzzle/utils/motion.h"

namespace Mahjong::Mechanics {

/// One rocket. It destroys itself when it bursts, and leaves its sparks with its parent.
class FireworkRocket : public Component {
public:
    /// An arc that bends to the left. A cancellation leaves the rocket where it is, and ends the task normally.
    Task<> Execute(Vec3 start, PositionWrapper end, float animationTime, CancellationToken ct);
    void Boom(Vec3 position);

private:
    void Burst();

    Curve _flyCurve;
    /// The least and the greatest height of the arc.
    Vec2 _topHeight;
    Curve _heightCurve;
    float _topScale = 0;
    Curve _scaleCurve;
    Handle<ParticleSystem> _particle;
    Handle<ParticleSystem> _smoke;
    FIELDS(_flyCurve, _topHeight, _heightCurve, _topScale, _scaleCurve, _particle, _smoke);
};

}
