/*
 * Connects a request for a booster to the turn that waits for one. Pick opens a pending choice,
 * TryActivate completes it with the booster, and Activate then runs that booster between the two
 * events.
 */
#include "puzzle/boosters/boosters_manager.h"

#include "puzzle/mechanics/booster_awaiter.h"

namespace Mahjong::Boosters {

Task<BoosterOutcome> BoostersManager::Activate(Ref<IBooster> booster, CancellationToken ct) {
    OnBoosterActivated.Invoke(booster->BoosterType());
    co_await _awaiter->Wait(booster->BoosterType());
    // The wait also ends when the level is torn down, and its tiles with it.
    ct.ThrowIfCancelled();
    const BoosterOutcome outcome = co_await booster->Activate(ct);
    // Raised whatever the outcome, but skipped when cancellation or the booster throws.
    OnBoosterEnded.Invoke(booster->BoosterType());
    co_return outcome;
}

bool BoostersManager::TryActivate(BoosterType type) {
    // The check comes first, so the choice is never completed with a null booster.
    return CanActivateBooster(type) && _pick.Complete(GetBooster(type));
}

bool BoostersManager::CanActivateBooster(BoosterType type) const {
    const Ref<IBooster> booster = GetBooster(type);
    // The null test must stand before CanActivate, since a type may have no booster.
    return _pick.IsPending() && booster && booster->CanActivate();
}

Ref<IBooster> BoostersManager::GetBooster(BoosterType type) const {
    for (const Ref<IBooster>& booster : _boosters.Items()) {
        if (booster->BoosterType() == type)
            return booster;
    }
    return nullptr;
}

}
