/*
 * Plays the shuffle effect and deals the tile types again in the middle of it, at the moment the
 * effect signals.
 */
#include "puzzle/boosters/shuffle.h"

#include "puzzle/builder/types_generator.h"

namespace Mahjong::Boosters {

Task<BoosterOutcome> ShuffleBooster::Activate(CancellationToken ct) {
    _soundService->PlaySound(Core::SoundSystem::GameSoundType::Shuffle);
    co_await Regenerate(ct);
    co_return true;
}

Task<> ShuffleBooster::Regenerate(CancellationToken ct) {
    const CompletionSource<bool> mayDeal;
    const Task<> effect = _effect->Shuffle(mayDeal, ct);
    // Also waits on the effect itself, so an effect that ends without the signal can't leave this
    // hanging.
    co_await WhenAny(mayDeal.GetTask(), effect);
    Builder::TypesGenerator().MixingMap(*_fieldManager->Field());
    // The booster counts as done only when the rest of the effect has played.
    co_await effect;
}

}
