/*
 * Declares the manager that holds the injected boosters and the one choice a turn can wait on.
 */
#pragma once

#include "puzzle/boosters/booster.h"
#include "puzzle/utils/pending_pick.h"
#include "runtime/inject.h"

namespace Mahjong::Mechanics {
class IBoosterAwaiter;
}

namespace Mahjong::Boosters {

class BoostersManager : public IBoosterManager {
public:
    Task<Ref<IBooster>> Pick(CancellationToken ct) override { return _pick.Start(this, ct); }
    Task<BoosterOutcome> Activate(Ref<IBooster> booster, CancellationToken ct) override;
    bool TryActivate(BoosterType type) override;
    bool CanActivateBooster(BoosterType type) const override;
    Ref<IBooster> GetBooster(BoosterType type) const override;

private:
    /* Searched by type; with two of one type, the first is used. */
    InjectAll<IBooster> _boosters;
    Inject<Mechanics::IBoosterAwaiter> _awaiter;
    /* Pending only while a Pick waits, which is why CanActivateBooster is false between turns. */
    PendingPick<Ref<IBooster>> _pick;
};

}
