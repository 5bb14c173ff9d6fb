/*
 * Ties a particle simulation to the life of a node: enabling may start it, each late update
 * advances it, and disabling empties it. `Play`, `Stop` and `Clear` act on the systems that
 * `Reach` returns, while `Emit` touches this one alone. The flag `_owesStop` is raised by `Play`
 * and `Emit` and lowered by `LateUpdate` or `WhenDisabled`; it lets `OnStopped` fire once, after
 * this system and the enabled ones below have run out.
 */
#include "engine/particles/particle_system.h"

#include "engine/render/pixel_space.h"

namespace Pelagrin {

namespace {

template <void (ParticleSystem::*Member)(WithChildren)>
void WithItsChildren(Object& target, const Json&) {
    (dynamic_cast<ParticleSystem&>(target).*Member)(WithChildren::Yes);
}

/// From when and where it plays: no two bursts look alike, yet a replay shows the same ones.
std::uint64_t SeedFor(const Node& node) {
    const std::hash<float> hash;
    const Vec3 place = node.Position();
    // The shift keeps equal hashes of x and y from cancelling out in the exclusive or.
    return Random(static_cast<std::uint64_t>(FrameTime::FrameCount())).NextBits() ^ hash(place.x) ^
           (hash(place.y) << 1) ^ std::hash<std::string>()(node.Name());
}

}

REGISTER_TYPE(ParticleSystem, RegisteredOperation{"Play", WithItsChildren<&ParticleSystem::Play>},
              RegisteredOperation{"Stop", WithItsChildren<&ParticleSystem::Stop>},
              RegisteredOperation{"Clear", WithItsChildren<&ParticleSystem::Clear>}, OPERATION(Emit));

void ParticleSystem::Play(WithChildren children) {
    for (const Handle<ParticleSystem>& system : Reach(children)) {
        // A loop that is still emitting keeps its cycle and seed; a one-shot starts over even in
        // the middle of its emission.
        if (!system->Looping || !system->IsEmitting()) {
            system->PlaceEmitter();
            system->_simulation.Start(SeedFor(system->GetNode()));
            system->_owesStop = true;
        }
    }
}

void ParticleSystem::Stop(WithChildren children) {
    for (const Handle<ParticleSystem>& system : Reach(children)) {
        system->_simulation.StopEmitting();
    }
}

void ParticleSystem::Clear(WithChildren children) {
    for (const Handle<ParticleSystem>& system : Reach(children)) {
        system->_simulation.Clear();
    }
}

void ParticleSystem::StopAndClear(WithChildren children) {
    Stop(children);
    Clear(children);
}

void ParticleSystem::Emit(int count) {
    PlaceEmitter();
    _simulation.Emit(count);
    _owesStop = true;
}

bool ParticleSystem::IsAlive(WithChildren children) const {
    return IsPlaying() || std::ranges::any_of(Reach(children), [](const auto& system) { return system->IsPlaying(); });
}

void ParticleSystem::Draw(DrawList& list, const DrawContext& context) {
    if (ParticleCount() > 0) {
        // In world space the emitter already carries the node's placement, so drawing adds none;
        // otherwise it is applied here. Doing both would place the particles twice.
        const Affine placement = WorldSpace ? Affine() : PixelSpaceOf(GetNode());
        _simulation.Draw(list, placement, Color.WithAlpha(Color.A * context.Alpha), Material);
    }
}

void ParticleSystem::WhenEnabled() {
    if (PlayOnAwake) {
        Play(WithChildren::No);
    }
}

void ParticleSystem::WhenDisabled() {
    StopAndClear(WithChildren::No);
    // Lowered after clearing, so a system that is disabled midway never reports `OnStopped`.
    _owesStop = false;
}

/// Late, so that particles are born where the frame's movement has left the node.
void ParticleSystem::LateUpdate() {
    if (IsPlaying()) {
        PlaceEmitter();
        _simulation.Update(FrameTime::Delta());
    }
    if (!_owesStop || IsAlive()) {
        return;
    }
    // Lowered before the event: a handler that calls `Play` or `Emit` raises it again, and the
    // stop action is then skipped.
    _owesStop = false;
    OnStopped.Invoke();
    if (_owesStop) {
        return;
    }
    if (StopAction == ParticleStopAction::Disable) {
        GetNode().SetActive(false);
    } else if (StopAction == ParticleStopAction::Destroy) {
        GetNode().Destroy();
    }
}

std::vector<Handle<ParticleSystem>> ParticleSystem::Reach(WithChildren children) const {
    // This system comes first, even when disabled; those below must be enabled.
    std::vector<Handle<ParticleSystem>> systems{const_cast<ParticleSystem*>(this)};
    if (children == WithChildren::Yes) {
        for (const Handle<ParticleSystem>& system : GetComponentsInChildren<ParticleSystem>()) {
            if (system.Get() != this && system->IsEnabled()) {
                systems.push_back(system);
            }
        }
    }
    return systems;
}

void ParticleSystem::PlaceEmitter() {
    _simulation.Emitter = WorldSpace ? PixelSpaceOf(GetNode()) : Affine();
}

}
