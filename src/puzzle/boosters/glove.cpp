/*
 * Carries the tile that was added last from the slot row back to the field. A place is reserved
 * first, then the tile is grabbed, detached, carried and dropped, and only at the end does it
 * become an ordinary field tile again. The layer rises and falls with these stages.
 */
#include "puzzle/boosters/glove.h"

#include "engine/tween/tween.h"
#include "puzzle/chip/chip_particle_emitter.h"
#include "puzzle/effects/return_effects.h"
#include "puzzle/utils/chip_scopes.h"
#include "runtime/streams.h"

namespace Mahjong::Boosters {

bool GloveController::CanActive() const {
    return _chipCollector->GetLastAdded() && _fieldDischarge->FreePlacesCheck() > 0;
}

std::optional<Game::ChipToMove> GloveController::GloveTake() {
    if (!CanActive())
        return {};
    // One tile goes in, so the first place is the only one needed.
    return _fieldDischarge->Add({_chipCollector->GetLastAdded()->Chip}, {1, 0, 2}).front();
}

Task<> GloveController::Active(ChipInfo chipInfo) {
    // Lives in the coroutine's frame, so it holds across every await and ends with Active, even on
    // an exception.
    const DisableInteractionScope noTaps(_fieldManager);
    // Must run before DetachFromHand, as it asks the row for its last tile. value() throws if
    // there is no tile or place, so callers check CanActive first.
    const Game::ChipToMove place = GloveTake().value();
    const Handle<IChip> chip = chipInfo.Chip;
    chip->RootPosition = place.Position;
    chip->PlaceOnLayer(COLLECTOR_LAYER);
    co_await _undoEffect->GrabChip(&chip->Root());

    chip->PlaceOnLayer(UPPER_LAYER);
    _chipCollector->DetachFromHand(chip);
    OnReturn.Invoke(chipInfo);
    co_await Carry(chip, place.Position);

    Tweens::Scale(chip->Root(), 1, 0.4f).SetEase(Ease::OutCirc);
    // Not awaited: it runs beside DropChip, and its last step comes about 0.35 s after the start.
    DropEffect(chip);
    co_await _undoEffect->DropChip();

    chip->PlaceOnLayer(place.Layer);
    chip->SetInteractable(true);
    chip->IgnoreOverlap = false;
    chip->SetOnField(true);
    // Counts overlaps again now that the tile has its final layer and is back on the field.
    _fieldManager->OverlapUpdate();
    co_await Delay(0.25f);
}

Task<> GloveController::Carry(Handle<IChip> chip, Vec2 target) {
    const auto holdOn = [this, chip] {
        if (chip)
            _undoEffect->GetNode().SetPosition(chip->Position());
    };
    // Runs at the end of the update so that the effect takes the tile's position after that
    // frame's movement.
    Subscription following = EveryFrame({this, holdOn}, Phase::EndOfUpdate);

    const float duration = chip->Transition().MoveDurationByDistance(target);
    Tweens::Scale(chip->Root(), SCALE_IN_AIR, duration / 2).SetEase(Ease::OutCirc);
    // For a flight of 1 s the tile grows during the first 0.5 s, and the effect stops following at
    // 0.95 s.
    co_await Delay(duration * 0.95f);
    following.Dispose();
}

Task<> GloveController::DropEffect(Handle<IChip> chip) {
    co_await Delay(0.2f);
    _undoEffect->TurnOffShadow();
    co_await Delay(0.15f);
    _fieldManager->OverlapUpdate();
    if (chip)
        chip->Get<ChipParticleEmitter>()->PlayUndoDrop();
    _vibrate->VibrateLight();
}

Task<BoosterOutcome> GloveBooster::Activate(CancellationToken ct) {
    // Checked again before the sound, and it also guarantees that the dereference below has a
    // tile.
    if (!CanActivate())
        co_return false;
    _soundService->PlaySound(Core::SoundSystem::GameSoundType::Glove);
    co_await _controller->Active(*_chipCollector->GetLastAdded());
    co_return true;
}

}
