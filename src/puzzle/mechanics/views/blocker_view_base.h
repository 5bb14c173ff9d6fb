#pragma once

#include "core/sound/sound_types.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/chip/mechanics_effect.h"
#include "puzzle/mechanics/blockers/blocker_view.h"
#include "puzzle/mechanics/views/debris.h"
#include "puzzle/mechanics/views/skeleton_overlap.h"
#include "puzzle/mechanics/views/sprite_view.h"

namespace Pelagrin::Core::SoundSystem {
class IMechanicsSoundService;
}

namespace Mahjong::API {
class IMechanicsVibrationService;
}

namespace Mahjong::Mechanics {

using Core::SoundSystem::BlockersSoundType;

/// The sounds, the vibrations and the debris of every blocker's view.
class BlockerViewEffects : public Component {
protected:
    void PlaySound(BlockersSoundType soundType);
    void VibrateLight();
    /// These two come a moment later, so that they are felt apart from the tap that caused them.
    Task<> VibrateMedium();
    Task<> VibrateDouble();

    Inject<BlockerDebris> _debris;

private:
    Inject<Core::SoundSystem::IMechanicsSoundService> _soundService;
    Inject<IMechanicsVibrationService> _vibrate;
};

/// Rides on a tile: it sorts and darkens with it, and answers a tap that the blocker refused. It is destroyed when the
/// tile goes back to its pool, so a wait inside a view passes `Ct()`, and what must outlive the tile moves to
/// `_debris`.
class BlockerViewBase : public BlockerViewEffects, public virtual IBlockerView {
public:
    static constexpr float OverlapTime = 0.2f;

    void Initialize(Handle<IChip> chip) override;
    void Play(EffectTypes effect) override {}
    void Booster(BoosterType booster, bool start) override {}
    /// Lets go of the tile and destroys the view, whatever the mode.
    void Dispose(DisposeArgs args) override;

protected:
    using ChipPreset = Task<> (MechanicsEffect::*)(float);

    virtual BlockersSoundType TapSound() const { return BlockersSoundType::None; }
    virtual void BlockedAnimation(Handle<IChip> chip);
    virtual void UpdateLayer(int layer);
    virtual void UpdateOverlap(bool mode);

    /// Fires when the view is destroyed.
    CancellationToken Ct() { return DestroyToken(); }
    /// Moves onto a tile and follows it from now on.
    void Bind(Handle<IChip> chip);
    /// No longer follows the tile's order, cover and taps.
    void Unbind();
    void TurnHover(bool mode);
    /// Starts one of the tile's swells or hops, if the tile is still there:
    /// `PlayOnChip(&MechanicsEffect::PlaySoftJump)`.
    void PlayOnChip(ChipPreset preset, float delay = 0);
    /// Empty when the tile has gone.
    template <class T>
    Handle<T> ChipComponent() const {
        return NotNull(_chip) ? _chip->Get<T>() : nullptr;
    }
    int ChipLayer() const { return _chip ? _chip->Layer() : 0; }

    /// Without a list, all that are under the view.
    std::optional<std::vector<Handle<SpriteRenderer>>> spriteRenderers;
    std::optional<std::vector<Handle<ParticleSystem>>> particleSystems;
    /// Follows the tile too, when the template names one.
    Handle<SkeletonOverlap> skeletonOverlap;
    float overlapTint = 0.4f;
    FIELDS(spriteRenderers, particleSystems, skeletonOverlap, overlapTint);

    std::vector<Ref<ISpriteView>> _views;
    Handle<IChip> _chip;

private:
    void TryBlockedAnimation(const TapInfo& info);

    DisposableGroup _chipSubscriptions;
    bool _hoverDisabled = false;
};

}
