/*
 * Declares a hook that follows one session from start to end and carries only the level's mode
 * from the first call to the later ones; the streak itself stays with the request.
 */
#pragma once

#include "puzzle/api/actions.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/register.h"
#include "puzzle/api/requests.h"

namespace Mahjong::Hooks {

/// Gives the active mega booster's extra slot, and keeps its streak.
class SuperSlotBoosterHook : public APIHookBase {
public:
    int HookOrder() const override { return 200; }
    void RegisterDependency(IMahjongRegister& dependency) override;
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnStageBuilding(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Task<> GiveSlot(const StageResult& stage, CancellationToken ct);
    bool IsActive() const { return _megaBoosterRequest->CachedCanActivate(MegaBoosterType::Totem); }
    /// A money level cannot be lost, so it costs no streak.
    bool RisksStreak() const { return _gameModeType != GameModeType::MoneyCollecting; }

    Inject<IMahjongActionProvider> _actionProvider;
    // Empty until RegisterDependency runs; IsActive needs it to be set.
    Ref<IMahjongMegaBoosterRequest> _megaBoosterRequest;
    // Until OnSessionStarted stores the level's mode, RisksStreak answers true, since Classic is
    // not MoneyCollecting.
    GameModeType _gameModeType = GameModeType::Classic;
};

}
