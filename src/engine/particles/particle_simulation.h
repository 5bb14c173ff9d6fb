#pragma once

#include "engine/particles/particle_settings.h"
#include "engine/render/affine.h"
#include "runtime/random.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Pelagrin {

class DrawList;
struct Material;

struct Particle {
    Vec2 Position{0, 0};
    Vec2 Velocity{0, 0};
    float Age = 0;
    float Lifetime = 1;
    float Size = 1;
    float Rotation = 0;
    float Spin = 0;
    float Tumble = 0;
    /// Keeps particles from swaying and tumbling in step.
    float Phase = 0;
    /// The length of a pixel of the emitter when the particle was born.
    float Unit = 1;
    Color Tint{1, 1, 1, 1};
    /// From 0 to 1: picks the picture.
    float Variant = 0;
    /// Tells it from the others of its simulation while it lives.
    std::uint32_t Serial = 0;
};

/// Emits, moves and draws particles. Settings are read as it runs, so they can change at any time.
/// It has a generator of its own, so that decoration never changes the chances that the game's rules draw.
class ParticleSimulation {
public:
    explicit ParticleSimulation(const ParticleSettings& settings) : _settings(settings) {}

    /// Where new particles come from, in the space that particles live in.
    Affine Emitter;

    void Start(std::uint64_t seed);
    void StopEmitting() { _emitting = false; }
    void Clear() { _particles.clear(); }
    void Emit(int count);
    void Update(float deltaTime);

    bool IsEmitting() const { return _emitting; }
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    std::span<const Particle> Particles() const { return _particles; }

    void Draw(DrawList& list, const Affine& placement, const Color& tint, const Material& material) const;

private:
    void Move(float deltaTime);
    void EmitOverTime(float deltaTime);
    void EmitOverDistance();
    int BurstsBetween(float from, float until) const;
    void Spawn(Vec2 origin);
    Vec2 PointInShape(Vec2 heading);
    float Roll(ParticleRange range);

    const ParticleSettings& _settings;
    std::vector<Particle> _particles;
    std::uint32_t _born = 0;
    Random _random;
    bool _emitting = false;
    /// Within the cycle; negative during the start delay.
    float _time = 0;
    /// The fractions of a particle that the rates have earned so far.
    float _owedByTime = 0;
    float _owedByDistance = 0;
    std::optional<Vec2> _lastOrigin;
};

}
