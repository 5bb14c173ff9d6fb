/*
 * Sends the last tiles of the slot row back to free places on the field. The effect is prepared
 * while the tiles are still in the row; then they are detached, given places and flown out one
 * after another. Overlaps are recounted only after the flights and the layer changes are over.
 */
#include "puzzle/boosters/boomerang.h"

#include "puzzle/effects/return_effects.h"

namespace Mahjong::Boosters {

using Game::ChipToMove;

bool BoomerangController::CanActive() const {
    return !_chipCollector->Hand().empty() && _fieldDischarge->FreePlacesCheck() > 0;
}

Task<BoosterOutcome> BoomerangController::Execute() {
    // The number of free places caps how many tiles are asked for.
    const std::vector<ChipInfo> returned = _chipCollector->GetLastInHand(_fieldDischarge->FreePlacesCheck());
    if (returned.empty())
        co_return std::nullopt;

    ChipList chips;
    std::vector<Vec3> targets;
    for (const ChipInfo& info : returned) {
        chips.push_back(info.Chip);
        // A tile that was only just tapped will have landed by the time of the hit.
        targets.insert(targets.begin(), info.Chip->Transition().Destination());
    }
    // Inserting at the front reversed the targets: tiles A, B, C are hit as C, B, A. The loop
    // below detaches them in that same order, while OnReturn still reports A, B, C.
    co_await _effect->SetupBones(targets);

    for (auto chip = chips.rbegin(); chip != chips.rend(); ++chip)
        _chipCollector->DetachFromHand(*chip);
    std::vector<ChipToMove> places = _fieldDischarge->Add(chips);
    OnReturn.Invoke(returned);

    std::ranges::reverse(places);
    co_await MoveInPool(places);
    _fieldManager->OverlapUpdate();
    co_return true;
}

Task<> BoomerangController::MoveInPool(std::vector<ChipToMove> places) {
    for (const ChipToMove& place : places)
        place.Chip->PlaceOnLayer(place.Layer + MahjongConst::Layers::FLYING);

    std::vector<Task<>> moves;
    for (const ChipToMove& place : places) {
        // The player may leave the level between two tiles.
        if (!place.Chip)
            continue;
        // Each started flight lifts the next tile one layer higher, so the third to start lies 2
        // above its flying layer. Tiles that are gone add nothing.
        place.Chip->PlaceOnLayer(place.Layer + MahjongConst::Layers::FLYING + Count(moves));
        moves.push_back(place.Chip->MoveToField(place.Position));
        co_await Delay(0.05f);
    }
    // Layers are restored alongside the flights, and WhenAll waits for both.
    moves.push_back(RestoreLayers(places));
    co_await WhenAll(moves);
}

// Takes the list by value, so the coroutine keeps its own copy across the delays.
Task<> BoomerangController::RestoreLayers(std::vector<ChipToMove> places) {
    co_await Delay(0.075f);
    for (const ChipToMove& place : places) {
        if (place.Chip)
            place.Chip->PlaceOnLayer(place.Layer);
        co_await Delay(0.025f);
    }
}

Task<BoosterOutcome> BoomerangBooster::Activate(CancellationToken ct) {
    _soundService->PlaySound(Core::SoundSystem::GameSoundType::Boomerang);
    return _controller->Execute();
}

}
