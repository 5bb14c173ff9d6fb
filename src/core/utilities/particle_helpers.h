#pragma once

#include "engine/particles/particle_system.h"

namespace Pelagrin::Game::Utilities {

/// For a clip's event: no more particles come, and those in flight live on.
class ParticlesStopEmission final : public Component {
public:
    void StopEmission() { GetComponent<ParticleSystem>()->EmissionEnabled = false; }
};

/// Remembers, for each scene, which of its particle systems were playing.
class ParticleSystemRestore final : public Component {
private:
    void WhenCreated() override;
    void WhenStarted() override;
    void LateUpdate() override;
    void WhenDisabled() override;

    std::string KeyOf(const ParticleSystem& system) const;

    std::vector<Handle<ParticleSystem>> _particleSystems;
    std::string _currentSceneName;
    /// As of the last frame: a system that is disabled along with this component has been cleared by then.
    std::map<std::string, bool> _wasPlaying;

    FIELDS(_particleSystems);
};

}
