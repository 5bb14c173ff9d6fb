/*
 * Passes the stage's events on to the blockers it serves, and takes blockers away when their tile
 * or the stage goes. Served is read afresh for each event and comes back as a copy, so a loop can
 * remove blockers from the locator while it runs. Firework actions are first unpacked by
 * RocketTargets, and the handlers are skipped when that gives null.
 */
#include "puzzle/mechanics/blockers/blocker_controller.h"

#include "core/logging/log.h"

namespace Mahjong::Mechanics {

namespace {

/// Null for any other action.
const std::vector<ChipInfo>* RocketTargets(ActionTypes action, const ActionPayload& payload) {
    if (action != ActionTypes::Fireworks)
        return nullptr;
    // The pointer form of any_cast answers null instead of throwing when the first item holds
    // another type, so a wrong payload is logged just as an empty one is.
    const auto* chips = payload.empty() ? nullptr : std::any_cast<std::vector<ChipInfo>>(&payload.front());
    if (!chips) {
        Log::Mahjong::Error("Can't get chips of action {0}, payload: {1}", ToString(action),
                            payload.empty() ? "" : payload.front().type().name());
    }
    return chips;
}

}

void BlockerController::OnOpeningEffect(EffectTypes effect) {
    for (const Ref<IBlocker>& blocker : Served())
        blocker->Play(effect);
}

void BlockerController::OnBoosterStarted(BoosterType booster) {
    for (const Ref<IBlocker>& blocker : Served())
        blocker->Booster(booster, true);
}

void BlockerController::OnBoosterEnded(BoosterType booster) {
    for (const Ref<IBlocker>& blocker : Served())
        blocker->Booster(booster, false);
}

void BlockerController::OnActionStarted(ActionTypes action, const ActionPayload& payload) {
    if (const std::vector<ChipInfo>* chips = RocketTargets(action, payload))
        HandleFireworksStart(*chips);
}

void BlockerController::OnActionEnded(ActionTypes action, const ActionPayload& payload) {
    if (const std::vector<ChipInfo>* chips = RocketTargets(action, payload))
        HandleFireworksEnd(*chips);
}

void BlockerController::OnChipPreDestroyed(const ChipInfo& chip) {
    if (const Ref<IBlocker> blocker = FirstOn(Served(), chip.Chip)) {
        blocker->Dispose({DestroyModes::Instant});
        RemoveBlocker(blocker);
    }
}

void BlockerController::DisposeStage() {
    // Waiting coroutines and subscriptions end first, so that a pending DestroyLater does not wake
    // up for a stage whose blockers are already gone.
    StopTasks();
    EndSubscriptions();
    for (const Ref<IBlocker>& blocker : Served())
        Destroy(blocker, DestroyModes::Dispose);
}

void BlockerController::Destroy(const Ref<IBlocker>& blocker, DestroyModes mode) {
    RemoveBlocker(blocker);
    blocker->Dispose({mode});
}

void BlockerController::TryDestroy(const Handle<IChip>& chip, DestroyModes mode) {
    if (const Ref<IBlocker> blocker = FirstOn(Served(), chip))
        Destroy(blocker, mode);
}

// The tiles are taken by value because the coroutine outlives the call that started it. A blocker
// that went during the delay is simply not found.
Task<> BlockerController::DestroyLater(float seconds, std::vector<ChipInfo> chips, DestroyModes mode) {
    co_await Delay(seconds);
    for (const ChipInfo& chip : chips)
        TryDestroy(chip.Chip, mode);
}

}
