#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/ui/fwd.h"

namespace Mahjong::API {
class IMahjongLevelProgress;
}

namespace Mahjong::BubbleAds {

class BubbleAdsController;

/// Decides whether this session has the shuffle bubble, and has its controller hear every stage.
class BubbleAdsHook final : public APIHookBase, public virtual IDisposable {
public:
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) override;
    /// No bubble rises behind the win screen.
    Task<> OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    void Dispose() override;

private:
    bool IsFeatureEnabled(GameModeType mode) const;

    Inject<IMahjongConfigService> _configService;
    Inject<UI::IFtueConfigService> _ftueConfigService;
    Inject<IMahjongLevelProgress> _mahjongLevelProgress;
    Inject<Container> _diContainer;
    Ref<BubbleAdsController> _bubbleAdsController;
};

}
