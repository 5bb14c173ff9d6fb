/*
 * Tile faces that react to cover and field changes and end in their own way when the tile is
 * destroyed. The base class subscribes them to the tile's renderer, which also calls Destroy with
 * the tile's number. ClockChipFace and FireflyChipFace play a farewell only for numbers such as 2,
 * 5 or 8, and FireworkChipFace simply goes.
 */
#include "puzzle/chip/animated_faces.h"

#include "core/sound/sound_service.h"
#include "engine/clips/animation.h"
#include "engine/particles/particle_system.h"
#include "engine/render/line_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/chip/chip_renderer.h"
#include "runtime/random.h"
#include "runtime/streams.h"

namespace Mahjong::Chip {

REGISTER_TYPE(ClockChipFace);
REGISTER_TYPE(FireflyChipFace);
REGISTER_TYPE(FireworkChipFace);

Task<> ClockChipFace::Destroy(int serialNumberOfDestroy, bool addDestroyDelay) {
    if (!PlaysFarewell(serialNumberOfDestroy))
        co_return;
    if (addDestroyDelay)
        co_await Delay(static_cast<float>(delayDurationMS) / 1000, DestroyToken());
    // Raised and moved out before the face's node is destroyed below, so that the sparks can play
    // on without it.
    UpdateLayer(FarewellLayer);
    Detach(destroyParticle->GetNode());
    destroyParticle->Play();
    GetNode().Destroy();
}

Task<> FireflyChipFace::Destroy(int serialNumberOfDestroy, bool addDestroyDelay) {
    // Runs on each way out, the early return included, so the face is destroyed whether or not it
    // flies.
    const Finally vanish([this] { GetNode().Destroy(); });
    if (!PlaysFarewell(serialNumberOfDestroy) || !skeletonAnimation)
        co_return;
    // Ends the layer subscription first; otherwise a later layer change of the tile would
    // overwrite FarewellLayer.
    EndSubscriptions();
    // ChipRenderer::ResetState destroys what hangs under the face root, so the whole face leaves
    // the tile before the first wait.
    Detach(GetNode());
    const std::string farewell = Random::Shared().Pick(uniqueDestroyAnimations);
    UpdateLayer(FarewellLayer);
    if (addDestroyDelay)
        co_await Delay(static_cast<float>(delayDurationMS) / 1000, DestroyToken());

    skeletonAnimation->Play(farewell);
    _animationStarted.Invoke();
    co_await Delay(skeletonAnimation->Duration(farewell), DestroyToken());
    if (rendererToTurnOff)
        rendererToTurnOff->SetEnabled(false);
    co_await Delay(_additionalDelayBeforeDestroy, DestroyToken());
}

void FireflyChipFace::SetColor(Color color) {
    if (skeletonAnimation)
        skeletonAnimation->Color = color;
}

void FireflyChipFace::OnFieldChanged(bool onField) {
    _trail->Emitting = !onField;
}

void FireworkChipFace::WhenStarted() {
    After(Random::Shared().Range(1.3f, 1.5f), {this, &FireworkChipFace::PlayStart});
}

void FireworkChipFace::PlayStart() {
    // Set even when the tile is covered: the announcement skipped here is then made by
    // OnOverlapChanged on uncovering.
    _playedStart = true;
    if (!_renderer->GetComponent<IChip>()->Overlap())
        Announce();
}

void FireworkChipFace::Announce() {
    if (!IsRunning())
        return;
    _animation->Play();
    SoundService->PlaySound(Core::SoundSystem::BlockersSoundType::RocketSpawn, this, "Rockets");
}

void FireworkChipFace::OnOverlapChanged(bool overlap) {
    // The exchange yields the former state, so only a change from covered to free announces; a
    // repeated false does nothing.
    if (std::exchange(_overlap, overlap) && !overlap && _playedStart)
        Announce();
}

void FireworkChipFace::OnFieldChanged(bool onField) {
    if (onField)
        _particle->Stop();
    else
        _particle->Play();
}

Task<> FireworkChipFace::Destroy(int serialNumberOfDestroy, bool addDestroyDelay) {
    GetNode().Destroy();
    return {};
}

}
