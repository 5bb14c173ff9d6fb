/*
 * Gives the extra slot on the first stage and settles the Totem streak when the session ends. Each
 * stage comes to GiveSlot through one of two hooks: Timer stages once they are ready, the others
 * while they are being built. RegisterDependency has to run before them, because the slot and the
 * streak both depend on the request it resolves. OnSessionStarted has to come first too, as it
 * stores the mode that RisksStreak reads.
 */
#include "puzzle/hooks/super_slot_hook.h"

#include "puzzle/game/extra_slot_actions.h"

namespace Mahjong::Hooks {

namespace {

constexpr int FullStreak = 10;

}

void SuperSlotBoosterHook::RegisterDependency(IMahjongRegister& dependency) {
    _megaBoosterRequest = dependency.Resolve<IMahjongMegaBoosterRequest>();
}

Task<> SuperSlotBoosterHook::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    _gameModeType = sessionPayload->MahjongLevel->GameMode;
    return {};
}

Task<> SuperSlotBoosterHook::OnStageBuilding(Ref<StageResult> result, CancellationToken ct) {
    return result->GameModeType != GameModeType::Timer ? GiveSlot(*result, ct) : Task<>();
}

Task<> SuperSlotBoosterHook::OnStageReady(Ref<StageResult> result, CancellationToken ct) {
    return result->GameModeType == GameModeType::Timer ? GiveSlot(*result, ct) : Task<>();
}

Task<> SuperSlotBoosterHook::GiveSlot(const StageResult& stage, CancellationToken ct) {
    if (stage.StageIndex > 0 || !IsActive())
        return {};
    // Taken now and given back by a win, so that closing the game in a lost level does not save the streak.
    if (RisksStreak())
        _megaBoosterRequest->ResetStreak(MegaBoosterType::Totem, true);
    return _actionProvider->Create<Game::SuperSlotAction>()->Execute(ct);
}

Task<> SuperSlotBoosterHook::OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) {
    if (!_megaBoosterRequest->IsOpen(MegaBoosterType::Totem))
        return {};
    const SessionResultType type = sessionResult->ResultType;
    if (type == SessionResultType::Success) {
        // IsActive is asked once, before the first add, so the adds cannot change their own
        // number. A win with the booster active makes ten adds here and one below; any other win
        // makes just the one.
        for (int count = IsActive() ? FullStreak : 0; count > 0; --count)
            _megaBoosterRequest->AddStreakCount(MegaBoosterType::Totem, true);
        _megaBoosterRequest->AddStreakCount(MegaBoosterType::Totem, false);
    } else if ((type == SessionResultType::Failed || type == SessionResultType::Exit) && RisksStreak() && IsActive()) {
        _megaBoosterRequest->ResetStreak(MegaBoosterType::Totem, false);
    }
    return {};
}

}
