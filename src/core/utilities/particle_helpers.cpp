/*
 * Carries the emitting state of particle systems from one run of a scene to the next through
 * Preferences. The scene's name is taken at creation because every key starts with it; states are
 * read at start, sampled in each late update and written out on disabling.
 */
#include "core/utilities/particle_helpers.h"

#include "engine/scene/scenes.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(ParticlesStopEmission, OPERATION(StopEmission));
REGISTER_TYPE(ParticleSystemRestore);

std::string ParticleSystemRestore::KeyOf(const ParticleSystem& system) const {
    // Node names should differ within a scene, as two systems of one name share a key.
    return _currentSceneName + "_IsParticleSystemEnabled_" + system.GetNode().Name();
}

void ParticleSystemRestore::WhenCreated() {
    _currentSceneName = Scenes::ActiveName();
}

void ParticleSystemRestore::WhenStarted() {
    for (const Handle<ParticleSystem>& system : _particleSystems) {
        // With nothing saved, the default of 1 lets the system play.
        if (Preferences::GetInt(KeyOf(*system), 1) == 1)
            system->Play();
        else
            system->StopAndClear();
    }
}

void ParticleSystemRestore::LateUpdate() {
    for (const Handle<ParticleSystem>& system : _particleSystems) {
        if (system)
            _wasPlaying[KeyOf(*system)] = system->IsEmitting();
    }
}

void ParticleSystemRestore::WhenDisabled() {
    for (const auto& [key, wasPlaying] : _wasPlaying)
        Preferences::SetBool(key, wasPlaying);
}

}
