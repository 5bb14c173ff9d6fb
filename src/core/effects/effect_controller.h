#pragma once

#include "core/pools/pool_system.h"
#include "engine/scene/component.h"
#include "runtime/container.h"

namespace Pelagrin {
class ParticleSystem;
}

namespace Pelagrin::Core::Effects {

ENUM(EffectName, UICoinHit = 0, UIStarHit = 1, UIEnergyHit = 2, Glitter = 3, UITicketHit = 4);

class IEffectController : public virtual Object {
public:
    /// `position` is in the parent's own space.
    virtual void PlayEffect(EffectName effect, Borrowed<Node> parent, Vec3 position = {}) = 0;
    virtual void StopEffect(EffectName effect) = 0;
};

class EffectView final : public Component {
public:
    Effects::EffectName EffectName() const { return _effectName; }

    void Play(Effects::EffectName name, Borrowed<Node> parent, Vec3 position);
    void Stop();
    bool IsPlaying() const;

private:
    void WhenCreated() override;

    /// Unless they are listed, all that are on and under the node.
    std::vector<Handle<ParticleSystem>> _particles;
    Effects::EffectName _effectName = EffectName::UICoinHit;

    FIELDS(_particles);
};

/// Plays pooled particle effects, and takes each back when its particles have ended.
class EffectController final : public IEffectController, public IInitializable {
public:
    void Initialize() override;
    void PlayEffect(EffectName effect, Borrowed<Node> parent, Vec3 position = {}) override;
    void StopEffect(EffectName effect) override;

private:
    using Pool = PoolSystem::IPoolSource<EffectView>;

    Task<> ReturnWhenEnded(Handle<EffectView> view, Ref<Pool> pool);

    Inject<PoolSystem::IPoolSystem> _poolSystem;
    std::map<EffectName, Ref<Pool>> _pools;
    std::vector<Handle<EffectView>> _effects;
};

struct EffectInstaller {
    static void Install(Container& container);
};

}
