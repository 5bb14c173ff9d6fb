/*
 * Makes a bubble controller at session start when the feature applies, then hands it to the hook
 * controller as its reaction at every stage start. The pointer may be empty when the feature is
 * off, so the later steps test it first. Ending the session and disposing the hook lead to the
 * same disposal.
 */
#include "puzzle/bubble_ads/bubble_ads_hook.h"

#include "core/services/ftue_config_service.h"
#include "puzzle/api/level.h"
#include "puzzle/api/progress.h"
#include "puzzle/bubble_ads/bubble_ads_controller.h"
#include "puzzle/mechanics/hook_controller.h"

namespace Mahjong::BubbleAds {

Task<> BubbleAdsHook::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    if (IsFeatureEnabled(sessionPayload->MahjongLevel->GameMode))
        _bubbleAdsController = New<BubbleAdsController>();
    return {};
}

Task<> BubbleAdsHook::OnStageStarted(Ref<StageResult> result, CancellationToken ct) {
    if (_bubbleAdsController)
        _diContainer->Resolve<Mechanics::MahjongHookController>()->SetReaction(_bubbleAdsController);
    return {};
}

Task<> BubbleAdsHook::OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) {
    Dispose();
    return {};
}

void BubbleAdsHook::Dispose() {
    if (_bubbleAdsController)
        _bubbleAdsController->Dispose();
}

bool BubbleAdsHook::IsFeatureEnabled(GameModeType mode) const {
    // The level test is strict: with a threshold of 10, a `LevelNumber` of 9 gives 10 > 10 and
    // stays off, while 10 gives 11 > 10 and passes.
    return _configService->BubbleAdsConfig().IsFeatureEnabled &&
           _mahjongLevelProgress->LevelNumber() + 1 > _ftueConfigService->ShowMahjongBubbleAdsAfterLevel() &&
           (mode == GameModeType::Classic || mode == GameModeType::Collecting);
}

}
