#pragma once

#include "engine/render/sprite.h"
#include "engine/tween/curve.h"
#include "engine/tween/gradient.h"
#include "runtime/math.h"

#include <vector>

namespace Pelagrin {

/// Each particle draws its own value between the two.
struct ParticleRange {
    ParticleRange(float value = 0) : Min(value), Max(value) {}
    ParticleRange(float min, float max) : Min(min), Max(max) {}

    float Min;
    float Max;
};

struct ParticleBurst {
    float Time = 0;
    int Count = 0;
};

/// Where particles are born: within `Radius`, on its edge, within `Area`, or within the rectangle of `ShapeSprite`.
ENUM(ParticleShape, Circle, Ring, Box, Sprite);

/// Lengths are in pixels (100 to a world unit), angles in degrees counter-clockwise from the right, times in seconds.
struct ParticleSettings {
    /// Of one cycle of emission.
    float Duration = 1;
    bool Looping = false;
    /// Starts as if it had been running for a whole lifetime.
    bool Prewarm = false;
    float StartDelay = 0;
    bool EmissionEnabled = true;
    /// Particles a second.
    float Rate = 0;
    /// Particles for each 100 pixels that the emitter travels.
    float RateOverDistance = 0;
    /// Particles at the start of each cycle.
    int Burst = 0;
    std::vector<ParticleBurst> Bursts;
    int MaxParticles = 500;

    ParticleShape Shape = ParticleShape::Circle;
    float Radius = 0;
    Vec2 Area{100, 100};
    Pelagrin::Sprite ShapeSprite;
    /// Particles leave within `Spread` around `Direction`; from a circle or ring, away from its centre.
    float Direction = 90;
    float Spread = 360;
    /// Particles stay behind when the emitter moves.
    bool WorldSpace = false;

    ParticleRange Lifetime = 1;
    ParticleRange Speed = 0;
    /// Downward acceleration.
    float Gravity = 0;
    /// How fast speed dies away: by a factor of e in 1 / `Drag` seconds.
    float Drag = 0;
    /// Sideways drift, there and back, in pixels.
    float Sway = 0;

    /// Each particle takes one of `Sprites`, or else `Sprite`; with neither it is a square.
    Pelagrin::Sprite Sprite;
    std::vector<Pelagrin::Sprite> Sprites;
    /// Each particle takes one.
    std::vector<Color> Colors;
    /// The width; the height follows the picture.
    ParticleRange Size = 32;
    ParticleRange Rotation = 0;
    /// Degrees a second.
    ParticleRange Spin = 0;
    /// Turns over like a scrap of paper, this many times a second.
    ParticleRange Tumble = 0;
    /// Points the picture's right along the particle's way.
    bool AlignToVelocity = false;

    Curve SizeOverLife = Curve::Constant(1);
    Curve AlphaOverLife{{.Time = 0.6f, .Value = 1}, {.Time = 1, .Value = 0}};
    Gradient ColorOverLife;
};

/// A number or [min, max].
DECLARE_JSON_CONVERTER(ParticleRange);
/// [time, count].
DECLARE_JSON_CONVERTER(ParticleBurst);

}
