#pragma once

#include "engine/particles/particle_simulation.h"
#include "engine/render/renderer.h"

namespace Pelagrin {

/// What becomes of the node once the system and those under it have run out.
ENUM(ParticleStopAction, None, Disable, Destroy);

/// Whether a call also reaches the particle systems on the active nodes below.
enum class WithChildren { Yes, No };

/// Particles in the world or in a canvas; see docs/animation.md. Its `ParticleSettings` may be changed while it runs,
/// and `Color` tints all of it. Disabling it clears it.
class ParticleSystem : public Renderer, public ParticleSettings {
public:
    /// Plays whenever it is enabled.
    bool PlayOnAwake = true;
    ParticleStopAction StopAction = ParticleStopAction::None;

    /// When emission is over and the last particle, its children's included, has gone.
    Event<> OnStopped;

    /// Emits from the start of a cycle; particles in flight stay. A loop that is already emitting just goes on.
    void Play(WithChildren children = WithChildren::Yes);
    /// Ends the emission; particles in flight live out their time.
    void Stop(WithChildren children = WithChildren::Yes);
    void Clear(WithChildren children = WithChildren::Yes);
    void StopAndClear(WithChildren children = WithChildren::Yes);
    void Emit(int count);

    bool IsEmitting() const { return _simulation.IsEmitting(); }
    /// Emitting, or with particles in flight.
    bool IsAlive(WithChildren children = WithChildren::Yes) const;
    bool IsPlaying() const { return _simulation.IsAlive(); }
    int ParticleCount() const { return static_cast<int>(_simulation.Particles().size()); }
    /// From `Play` until the last particle of one cycle has gone.
    float TotalDuration() const { return StartDelay + Duration + Lifetime.Max; }

    void Draw(DrawList& list, const DrawContext& context) override;

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void LateUpdate() override;

    std::vector<Handle<ParticleSystem>> Reach(WithChildren children) const;
    void PlaceEmitter();

    ParticleSimulation _simulation{*this};
    bool _owesStop = false;

    FIELDS_AFTER(Renderer, PlayOnAwake, StopAction, Duration, Looping, Prewarm, StartDelay, EmissionEnabled, Rate,
                 RateOverDistance, Burst, Bursts, MaxParticles, Shape, Radius, Area, ShapeSprite, Direction, Spread,
                 WorldSpace, Lifetime, Speed, Gravity, Drag, Sway, Sprite, Sprites, Colors, Size, Rotation, Spin,
                 Tumble, AlignToVelocity, SizeOverLife, AlphaOverLife, ColorOverLife, OnStopped);
};

}
