/*
 * Runs a particle effect: `Update` ages and moves the living particles, then emits new ones for
 * the distance travelled and the time passed. The rates add up fractions of a particle, and whole
 * ones are taken out and born. Each birth goes through `Spawn`, which keeps to `MaxParticles` and
 * rolls the particle's own values. `Draw` works out size, colour, tumble and sway from age and
 * changes nothing in the particles.
 */
#include "engine/particles/particle_simulation.h"

#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin {
namespace {

constexpr float FullTurn = 2 * Pi;
constexpr float ShortestCycle = 0.01f;
constexpr float PrewarmStep = 1.0f / 15;
constexpr float SwayFrequency = 0.4f;
constexpr float RateDistance = 100;

// Leaves the fraction for later steps: 2.7 owed gives 2 and keeps 0.7. Without this, a low rate at
// short steps would never emit.
int TakeWhole(float& owed) {
    const int whole = static_cast<int>(owed);
    owed -= static_cast<float>(whole);
    return whole;
}

// With 4 items a share of 0.6 picks index 2. A share of 1 would give 4, so it is held to the last
// index. The list must not be empty, as `size() - 1` would wrap round.
template <typename T>
const T& Pick(const std::vector<T>& items, float share) {
    return items[std::min(static_cast<size_t>(share * static_cast<float>(items.size())), items.size() - 1)];
}

float UnitOf(const Affine& placement) {
    return (glm::length(placement.XAxis) + glm::length(placement.YAxis)) / 2;
}

}

void ParticleSimulation::Start(std::uint64_t seed) {
    _random.Seed(seed);
    _emitting = true;
    _time = -_settings.StartDelay;
    _owedByTime = 0;
    _owedByDistance = 0;
    _lastOrigin.reset();
    if (_settings.Prewarm) {
        _time = 0;
        for (int step = 0; step < static_cast<int>(_settings.Lifetime.Max / PrewarmStep); ++step) {
            Update(PrewarmStep);
        }
    }
}

// Works whether or not the simulation is emitting.
void ParticleSimulation::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        Spawn(Emitter.Origin);
    }
}

void ParticleSimulation::Update(float deltaTime) {
    // Moving comes first, so that new particles aren't aged by the step in which they are born.
    Move(deltaTime);
    if (_emitting) {
        EmitOverDistance();
        EmitOverTime(deltaTime);
    }
}

void ParticleSimulation::Move(float deltaTime) {
    // The exponential makes the loss of speed independent of how time is cut into steps: a drag of
    // 2 leaves 1/e of it after half a second.
    const float damping = std::exp(-_settings.Drag * deltaTime);
    for (Particle& particle : _particles) {
        particle.Age += deltaTime;
        particle.Velocity.y -= _settings.Gravity * particle.Unit * deltaTime;
        particle.Velocity *= damping;
        particle.Position += particle.Velocity * deltaTime;
        particle.Rotation += particle.Spin * deltaTime;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.Age >= particle.Lifetime; });
}

void ParticleSimulation::EmitOverTime(float deltaTime) {
    // The lower bound makes each finished cycle use up time; with a duration of 0 a looping
    // emitter would never leave the loop.
    const float cycle = std::max(_settings.Duration, ShortestCycle);
    float remaining = deltaTime;
    // A step is split where a cycle ends. With a cycle of 1, a time of 0.9 and a step of 0.3, the
    // first pass covers 0.9 to 1 and the second 0 to 0.2, with the bursts of the new cycle.
    while (_emitting && remaining > 0) {
        const bool endsCycle = _time + remaining >= cycle;
        const float until = endsCycle ? cycle : _time + remaining;
        // A step that ends exactly at 0 emits nothing, so the opening burst is left to the next
        // step and isn't fired twice. One from -0.1 to 0.2 earns 0.2 seconds of the rate.
        if (_settings.EmissionEnabled && until > 0) {
            _owedByTime += _settings.Rate * std::max(until - std::max(_time, 0.0f), 0.0f);
            Emit(TakeWhole(_owedByTime) + BurstsBetween(_time, until));
        }
        remaining = endsCycle ? remaining - std::max(cycle - _time, 0.0f) : 0;
        _time = endsCycle ? 0 : until;
        _emitting = !endsCycle || _settings.Looping;
    }
}

void ParticleSimulation::EmitOverDistance() {
    const Vec2 from = _lastOrigin.value_or(Emitter.Origin);
    // Recorded even when nothing is emitted, so that travel with emission off isn't made up for
    // later.
    _lastOrigin = Emitter.Origin;
    const float unit = UnitOf(Emitter);
    if (!_settings.EmissionEnabled || unit <= 0) {
        return;
    }
    // With a unit of 0.01 and a rate of 5, travelling 2 units earns 5 * 2 / (0.01 * 100) = 10
    // particles.
    _owedByDistance += _settings.RateOverDistance * glm::distance(from, Emitter.Origin) / (unit * RateDistance);
    // Bounds the work when the emitter jumps far; the births are then spread evenly along the way.
    const int count = std::min(TakeWhole(_owedByDistance), _settings.MaxParticles);
    for (int i = 1; i <= count; ++i) {
        Spawn(glm::mix(from, Emitter.Origin, static_cast<float>(i) / static_cast<float>(count)));
    }
}

int ParticleSimulation::BurstsBetween(float from, float until) const {
    int count = from <= 0 ? _settings.Burst : 0;
    for (const ParticleBurst& burst : _settings.Bursts) {
        // The start counts and the end doesn't, so a burst on the border of two steps fires once.
        count += burst.Time >= from && burst.Time < until ? burst.Count : 0;
    }
    return count;
}

// Births over the limit are lost, not put off, as their share has already been taken from what was
// owed.
void ParticleSimulation::Spawn(Vec2 origin) {
    if (std::ssize(_particles) >= _settings.MaxParticles) {
        return;
    }
    // A direction of 90 with a spread of 60 gives angles from 60 to 120.
    const float angle = glm::radians(_settings.Direction + _settings.Spread * Roll({-0.5f, 0.5f}));
    const Vec2 heading{std::cos(angle), std::sin(angle)};
    // The rolls happen in the order written, so moving a line changes what a given seed produces.
    // The least lifetime keeps `Draw` from dividing by zero.
    _particles.push_back({
        .Position = origin + Emitter.Direction(PointInShape(heading)),
        .Velocity = Emitter.Direction(heading * Roll(_settings.Speed)),
        .Lifetime = std::max(Roll(_settings.Lifetime), ShortestCycle),
        .Size = Roll(_settings.Size),
        .Rotation = Roll(_settings.Rotation),
        .Spin = Roll(_settings.Spin),
        .Tumble = Roll(_settings.Tumble),
        .Phase = Roll({0, FullTurn}),
        .Unit = UnitOf(Emitter),
        .Tint = _settings.Colors.empty() ? Color{1, 1, 1, 1} : Pick(_settings.Colors, Roll({0, 1})),
        .Variant = Roll({0, 1}),
        .Serial = _born++,
    });
}

Vec2 ParticleSimulation::PointInShape(Vec2 heading) {
    switch (_settings.Shape) {
    case ParticleShape::Circle:
        // The square root spreads births evenly over the area; a plain roll would crowd them at
        // the centre.
        return heading * _settings.Radius * std::sqrt(Roll({0, 1}));
    case ParticleShape::Ring:
        return heading * _settings.Radius;
    case ParticleShape::Box:
        return Vec2{Roll({-0.5f, 0.5f}), Roll({-0.5f, 0.5f})} * _settings.Area;
    case ParticleShape::Sprite:
        return (Vec2{Roll({0, 1}), Roll({0, 1})} - _settings.ShapeSprite.Pivot()) * _settings.ShapeSprite.Size();
    }
    return {0, 0};
}

float ParticleSimulation::Roll(ParticleRange range) {
    return std::lerp(range.Min, range.Max, _random.Value());
}

void ParticleSimulation::Draw(DrawList& list, const Affine& placement, const Color& tint,
                              const Material& material) const {
    const Sprite& only = _settings.Sprite ? _settings.Sprite : Sprite::White();
    // Each particle is a piece of its own, so that a window follows it alone: one that drifts by less than a pixel
    // is left where it is shown while others move, come and go. Their keys are odd, and so never the address of a
    // drawn thing.
    list.EndPiece();
    const auto base = reinterpret_cast<std::uintptr_t>(&_particles) << 16;
    for (const Particle& particle : _particles) {
        // The address is shifted to make room for 15 bits of the serial and the odd bit: serial 5
        // ends in 5 * 2 + 1 = 11.
        list.BeginPiece(reinterpret_cast<const void*>(base | (particle.Serial & 0x7FFF) << 1 | 1));
        const Sprite& picture = _settings.Sprites.empty() ? only : Pick(_settings.Sprites, particle.Variant);
        const float life = particle.Age / particle.Lifetime;
        Color color = particle.Tint * _settings.ColorOverLife.Evaluate(life) * tint;
        color.A *= std::clamp(_settings.AlphaOverLife.Evaluate(life), 0.0f, 1.0f);

        const float width = particle.Size * particle.Unit * _settings.SizeOverLife.Evaluate(life);
        Vec2 size{width, width * picture.Size().y / picture.Size().x};
        if (particle.Tumble != 0) {
            // The cosine goes below zero, which turns the picture upside down for half of each
            // tumble.
            size.y *= std::cos(particle.Phase + particle.Age * particle.Tumble * FullTurn);
        }
        float rotation = particle.Rotation;
        if (_settings.AlignToVelocity) {
            rotation += glm::degrees(std::atan2(particle.Velocity.y, particle.Velocity.x));
        }
        // Subtracting the sine of the phase makes the sway 0 at birth, so a particle appears where
        // it was born.
        const float sway =
            std::sin(particle.Phase + particle.Age * SwayFrequency * FullTurn) - std::sin(particle.Phase);
        const Vec2 position = particle.Position + Vec2(sway * _settings.Sway * particle.Unit, 0);
        list.AddSprite(picture, Rect{-0.5f, -0.5f, 1, 1}, placement * Affine::From(position, rotation, size), color,
                       material);
        list.EndPiece();
    }
}

}
