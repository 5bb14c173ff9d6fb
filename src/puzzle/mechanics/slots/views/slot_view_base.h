#pragma once

#include "core/pools/pool_system.h"
#include "core/pools/reset.h"
#include "core/sound/sound_types.h"
#include "puzzle/mechanics/slots/slot_view.h"
#include "puzzle/utils/triggers.h"

namespace Pelagrin::Core::SoundSystem {
class IMechanicsSoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}

namespace Mahjong::Mechanics {

using Core::SoundSystem::SlotSoundType;

/// A pooled creature on the slot row. Every wait in it observes `Ct()` or a source linked to that, so that nothing of
/// one life goes on in the pool or in the next life.
class MechanicSlotViewBase : public Component, public IMechanicSlotView, public Core::PoolSystem::IReset {
public:
    static constexpr std::string_view SOUND_TYPE = "Slots_mechanic";

    bool Busy() const override { return _busy || _leaving; }
    void Initialize(int index) override;
    void WithStatic(Handle<IStaticSlotView> view) override { StaticView = view; }
    void Move(Handle<Node> point) override;
    void Stoop(bool stooped) override;
    void BoosterEnded(BoosterType booster) override {}
    void BoosterStarted(BoosterType booster) override {}
    /// Plays `PlayHide` first in the mode `Animated`.
    Task<> Dispose(DisposeArgs args) final;
    void ResetState() override;

protected:
    /// Once, before the first life.
    virtual void OnAwake() {}
    virtual void OnTapEnter() {}
    virtual void OnInteract(ITrigger::Collides contact, Handle<Node> other) {}
    /// `order` is its place among the creatures that are collected together.
    virtual Task<> PlayHide(int order) = 0;

    /// Lasts from `Initialize` until the view is back in its pool.
    CancellationToken Ct() const { return _cts.Token(); }
    /// Of the sprites; a skeleton has its `SkeletonOverlap`.
    void SetLayer(int layer, Search search = Search::Active);
    /// From a pool of particle systems that return by themselves.
    void PlayEffect(const char* poolKey, const Node& place);
    void PlaySound(SlotSoundType sound);
    void VibrateLight();
    void VibrateMedium();

    bool _busy = false;
    /// From the end of its appearance until it starts to leave.
    bool Spawned = false;
    int Index = 0;
    Handle<IStaticSlotView> StaticView;

private:
    void WhenCreated() final;
    void WhenDestroyed() final { _cts.Cancel(); }

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::IMechanicsSoundService> _sounds;
    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    CancellationSource _cts;
    /// Apart from `_busy`, which an appearance that is still under way will clear.
    bool _leaving = false;
};

}
