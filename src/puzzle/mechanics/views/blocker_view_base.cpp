/*
 * Ties a blocker's view to its tile. `Initialize` gathers the sprites and particle systems, then
 * `Bind` hangs the node under the tile's root and subscribes to the tile's layer, overlap and
 * click events, which from then on drive `UpdateLayer`, `UpdateOverlap` and `BlockedAnimation`.
 * The lists must be filled before `Bind`, because it applies the layer at once and `UpdateLayer`
 * reads the particle list without checking that it is set.
 */
#include "puzzle/mechanics/views/blocker_view_base.h"

#include "core/sound/sound_service.h"
#include "puzzle/api/game_services.h"
#include "puzzle/chip/feedback_effects.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float VibrationDelay = 0.05f;

}

void BlockerViewEffects::PlaySound(BlockersSoundType soundType) {
    if (soundType != BlockersSoundType::None)
        _soundService->PlaySound(soundType, this, "Type");
}

void BlockerViewEffects::VibrateLight() {
    _vibrate->VibrateLight();
}

Task<> BlockerViewEffects::VibrateMedium() {
    co_await Delay(VibrationDelay);
    _vibrate->VibrateMedium();
}

Task<> BlockerViewEffects::VibrateDouble() {
    co_await Delay(VibrationDelay);
    _vibrate->VibrateDouble();
}

void BlockerViewBase::Initialize(Handle<IChip> chip) {
    // Only an unset list starts the search; one that is set but empty stays empty, and the view
    // then sorts no sprites.
    if (!spriteRenderers)
        spriteRenderers = GetComponentsInChildren<SpriteRenderer>(Search::All);
    if (!particleSystems)
        particleSystems = GetComponentsInChildren<ParticleSystem>(Search::All);
    for (const Handle<SpriteRenderer>& sprite : *spriteRenderers)
        _views.emplace_back(New<SpriteView>(sprite, overlapTint, OverlapTime));
    Bind(std::move(chip));
}

void BlockerViewBase::Bind(Handle<IChip> chip) {
    // Has to run while `_chip` is still the old tile, as it ends that tile's subscriptions and
    // gives its hover back.
    Unbind();
    _chip = std::move(chip);
    Node& node = GetNode();
    node.SetParent(_chip->Root());
    node.SetLayerRecursively(_chip->Root().Layer);
    node.SetLocalPosition(Vec3(0));
    node.SetLocalRotation(Vec3(0));

    _chipSubscriptions.Add(_chip->OnLayerChanged.Subscribe(this, &BlockerViewBase::UpdateLayer));
    _chipSubscriptions.Add(_chip->OnOverlapChanged.Subscribe(this, &BlockerViewBase::UpdateOverlap));
    _chipSubscriptions.Add(_chip->OnClick.Subscribe(this, &BlockerViewBase::TryBlockedAnimation));
    // The view takes over the tile's present state here, rather than waiting for the next event.
    UpdateLayer(_chip->Layer());
    UpdateOverlap(_chip->Overlap());
}

void BlockerViewBase::Unbind() {
    _chipSubscriptions.Clear();
    // Hover is given back only if this view took it, so that a block set by other code stays.
    if (_hoverDisabled)
        TurnHover(true);
}

void BlockerViewBase::Dispose(DisposeArgs) {
    // A second call finds the view already destroyed and must not touch its node again.
    if (IsDestroyed())
        return;
    Unbind();
    GetNode().Destroy();
}

void BlockerViewBase::TryBlockedAnimation(const TapInfo& info) {
    if (info.Blocked)
        BlockedAnimation(info.Chip);
}

void BlockerViewBase::BlockedAnimation(Handle<IChip> chip) {
    // The shake needs a tile that has the effect; the sound and the vibration answer the tap in
    // either case.
    if (const Handle<WrongEffect> shake = chip ? chip->Get<WrongEffect>() : nullptr)
        shake->PlayWrong();
    PlaySound(TapSound());
    VibrateLight();
}

void BlockerViewBase::UpdateLayer(int layer) {
    for (const Ref<ISpriteView>& view : _views)
        view->SetLayer(layer);
    for (const Handle<ParticleSystem>& particles : *particleSystems) {
        // A listed system may have been destroyed since the list was made, so each handle is
        // checked.
        if (particles)
            particles->SortingOrder = layer;
    }
    if (skeletonOverlap)
        skeletonOverlap->UpdateLayer(layer);
}

void BlockerViewBase::UpdateOverlap(bool mode) {
    for (const Ref<ISpriteView>& view : _views)
        view->UpdateOverlap(mode);
    if (skeletonOverlap)
        skeletonOverlap->UpdateOverlap(mode);
}

void BlockerViewBase::TurnHover(bool mode) {
    // Both flags hold the opposite of `mode`: `TurnHover(false)` sets them to true. Without a tile
    // neither changes.
    if (NotNull(_chip))
        _chip->HoverDisabled = _hoverDisabled = !mode;
}

void BlockerViewBase::PlayOnChip(ChipPreset preset, float delay) {
    if (const Handle<MechanicsEffect> effect = ChipComponent<MechanicsEffect>())
        (effect.Get()->*preset)(delay);
}

}
